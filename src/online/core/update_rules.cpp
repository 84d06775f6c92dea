/*
 * Turns a setting, fetched version files and a source's versions into the updates to announce and
 * the notice text for them. FindUpdates puts the base from UpdateServerBase before each server
 * file's paths and calls the caller's fetch for each file. It cleans each answer with
 * FetchedVersion, compares versions in each kind's form and collects UpdateItems.
 * BuildUpdateNotice renders those items through ItemBlock. IsWebLink applies the same scheme test
 * as UpdateServerBase to a link the notice is asked to open.
 */
#include "online/core/update_rules.h"

#include "appcore/ascii_text.h"
#include "appcore/text_bytes.h"
#include "appcore/ui_text.h"
#include "appcore/viewer_version.h"
#include "online/core/version_text.h"

namespace quorva {

namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// The part after "http://" or "https://", or nothing for another scheme.
std::optional<std::string_view> WebAddressRest(std::string_view address) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (StartsWithIgnoringCase(address, scheme)) return address.substr(scheme.size());
    }
    return std::nullopt;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

UiTextId ItemNameText(UpdateItemKind kind) {
    switch (kind) {
        case UpdateItemKind::kFirmware:
            return UiTextId::kDriveRecorder;
        case UpdateItemKind::kViewer:
            return UiTextId::kViewer;
        case UpdateItemKind::kGpsData:
            return UiTextId::kGpsData;
    }
    // Reached only for a value outside the three enumerators.
    return UiTextId::kDriveRecorder;
}

// "%s:\r\n%s%s   →   %s%s\r\n\r\nURL : <a href=\"%s\">%s</a>"
std::string ItemBlock(const UpdateItem& item) {
    // Escaped once and used both as the link target and as its visible text.
    const std::string page = EscapeHtml(item.page);
    std::string block = UiText(ItemNameText(item.kind));
    block += ":\r\n";
    block += UiText(UiTextId::kCurrentVersion);
    block += EscapeHtml(item.current);
    block += "   \u2192   ";
    block += UiText(UiTextId::kNewVersion);
    block += EscapeHtml(item.offered);
    block += "\r\n\r\nURL : <a href=\"";
    block += page;
    block += "\">";
    block += page;
    block += "</a>";
    return block;
}

}  // namespace

std::string UpdateServerBase(std::string_view setting) {
    std::string_view base = Trimmed(setting);
    const auto rest = WebAddressRest(base);
    if (!rest || rest->empty() || rest->front() == '/') return {};
    // The whole trimmed setting is checked, scheme included.
    for (char c : base) {
        // One address, nothing that would end or split it.
        if (IsBlank(c) || static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '<' ||
            c == '>' || c == '?' || c == '#')
            return {};
    }
    while (!base.empty() && base.back() == '/')
        base.remove_suffix(1);
    return std::string(base);
}

std::string FetchedVersion(std::string_view text) {
    text = Trimmed(text);
    // "  1.2.3\r\nnotes" becomes "1.2.3": the whole text is trimmed first, then its first line is
    // trimmed again.
    const size_t end = text.find_first_of("\r\n");
    if (end != std::string_view::npos) text = Trimmed(text.substr(0, end));
    // Whatever the server sent, the version is text to be read.
    return ReadableText(text);
}

std::string FirmwareForm(std::string_view version) {
    return VersionPrefix(version);
}

std::string GpsDataForm(std::string_view version) {
    return DateWithSlashes(version);
}

std::string ViewerForm(std::string_view version) {
    return std::string(version);
}

std::optional<std::vector<UpdateItem>> FindUpdates(const UpdateInputs& inputs,
                                                   const std::string& serverBase,
                                                   const UpdateTextFetch& fetch) {
    std::vector<UpdateItem> items;
    // No server or no fetch function gives an empty list, meaning nothing to announce rather than
    // a failure.
    if (serverBase.empty() || !fetch) return items;
    auto fetched = [&](const UpdateServerFile& file) -> std::optional<std::string> {
        std::string text;
        if (!fetch(text, serverBase + std::string(file.versionPath), std::string(file.marker)))
            return std::nullopt;
        std::string version = FetchedVersion(text);
        if (version.empty()) return std::nullopt;  // a file without a version says nothing
        return version;
    };
    auto page = [&](const UpdateServerFile& file) {
        return serverBase + std::string(file.pagePath);
    };

    if (inputs.modelMarker == kModelMarker) {
        // The firmware file is fetched whenever the marker matches, even when the source's
        // firmware is unknown; only the comparison needs it.
        if (const auto text = fetched(kFirmwareFile); text && !inputs.firmware.empty()) {
            const std::string offered = FirmwareForm(*text);
            const std::string current = FirmwareForm(inputs.firmware);
            if (offered != current)
                items.push_back({UpdateItemKind::kFirmware, current, offered, page(kFirmwareFile)});
        }
    }
    // The viewer version is compared as fetched, character for character, with kViewerVersion. A
    // failed fetch only leaves the viewer out.
    if (const auto text = fetched(kViewerFile); text && *text != kViewerVersion) {
        items.push_back({UpdateItemKind::kViewer, ViewerForm(kViewerVersion), ViewerForm(*text),
                         page(kViewerFile)});
    }
    if (!inputs.gpsData.empty()) {
        const auto text = fetched(kGpsDataFile);
        if (!text) return std::nullopt;  // no notice at all, whatever was found before
        const std::string offered = GpsDataForm(*text);
        // "220610" in use and "220701" offered become "22/06/10" and "22/07/01", which differ and
        // give an item.
        const std::string current = GpsDataForm(inputs.gpsData);
        if (offered != current)
            items.push_back({UpdateItemKind::kGpsData, current, offered, page(kGpsDataFile)});
    }
    return items;
}

std::string BuildUpdateNotice(const std::vector<UpdateItem>& items) {
    if (items.empty()) return {};
    std::string notice = UiText(UiTextId::kNewVersionNotice);
    notice += "\r\n\r\n";
    notice += ItemBlock(items.front());
    // A single item ends right after its block. Two or more items are separated by three line
    // breaks and followed by one more.
    if (items.size() == 1) return notice;
    for (size_t i = 1; i < items.size(); ++i) {
        notice += "\r\n\r\n\r\n";
        notice += ItemBlock(items[i]);
    }
    notice += "\r\n";
    return notice;
}

bool IsWebLink(std::string_view address) {
    const auto rest = WebAddressRest(address);
    if (!rest || rest->empty() || rest->front() == '/') return false;
    // Unlike UpdateServerBase, nothing is trimmed. Any space, control character or DEL anywhere
    // refuses the address, while "?" and "#" are allowed.
    for (char c : address) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

}  // namespace quorva
