/*
 * Writes a GPS track as a GPX 1.1 file and drives the export of several recordings into one.
 * ExportGpx checks the target and the cancel flag, gathers the track from the movies, rejects a
 * name XML cannot hold, then calls WriteGpx. WriteGpx streams through QSaveFile, so the file at
 * path is replaced only when commit succeeds, and a failed write leaves it as it was. Every
 * failure sets a status or a reason string.
 */
#include "container/qt/gpx_writer.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <QXmlStreamWriter>

#include <cstdio>

namespace quorva {

namespace {

QString Text(const char* text) {
    return QString::fromLatin1(text);
}

// Seven fixed decimals, so 12.5 is written as "12.5000000".
QString Degrees(double value) {
    return QString::number(value, 'f', 7);
}

}  // namespace

// Names the first code unit XML 1.0 cannot hold: a C0 control other than tab, LF or CR, or U+FFFE
// or U+FFFF. For ESC (0x1B) the message holds "U+001B". An empty result means the name can be
// written.
std::string GpxNameProblem(const std::string& name) {
    for (const QChar c : QString::fromStdString(name)) {
        const char16_t u = c.unicode();
        const bool control = u < 0x20 && u != '\t' && u != '\n' && u != '\r';
        if (control || u == 0xFFFE || u == 0xFFFF) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(u));
            return std::string("the file name holds the control character ") + code +
                   ", which a GPX file cannot hold";
        }
    }
    return "";
}

bool WriteGpx(const std::string& path, const GpsTrack& track, std::string* why) {
    // XML cannot carry every character: say which one stands in the way before writing.
    if (const std::string problem = GpxNameProblem(track.name); !problem.empty()) {
        if (why) *why = problem;
        return false;
    }
    // QSaveFile writes to a temporary file and replaces path only on commit.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        if (why) *why = file.errorString().toStdString();
        return false;
    }
    const QString gpx = Text(kGpxNamespace);
    const QString ext = Text(kTrackPointExtensionNamespace);
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    // The GPX namespace is the default one, and extension elements use the gpxtpx prefix.
    xml.writeDefaultNamespace(gpx);
    xml.writeNamespace(ext, QStringLiteral("gpxtpx"));
    xml.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
                       QStringLiteral("xsi"));
    xml.writeStartElement(gpx, QStringLiteral("gpx"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    xml.writeAttribute(QStringLiteral("creator"), QStringLiteral("Quorva"));
    xml.writeAttribute(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
                       QStringLiteral("schemaLocation"), Text(kGpxSchemaLocation));
    xml.writeStartElement(gpx, QStringLiteral("trk"));
    if (!track.name.empty())
        xml.writeTextElement(gpx, QStringLiteral("name"), QString::fromStdString(track.name));
    for (const GpsTrackSegment& segment : track.segments) {
        xml.writeStartElement(gpx, QStringLiteral("trkseg"));
        for (const GpsTrackPoint& p : segment) {
            xml.writeStartElement(gpx, QStringLiteral("trkpt"));
            xml.writeAttribute(QStringLiteral("lat"), Degrees(p.latitude));
            xml.writeAttribute(QStringLiteral("lon"), Degrees(p.longitude));
            if (p.HasTime())
                xml.writeTextElement(gpx, QStringLiteral("time"),
                                     QString::fromStdString(FormatUtcTime(p.unixMs)));
            if (p.HasSpeed()) {
                xml.writeStartElement(gpx, QStringLiteral("extensions"));
                xml.writeStartElement(ext, QStringLiteral("TrackPointExtension"));
                // The speed is stored in km/h and written in metres per second: 90 km/h becomes 90
                // / 3.6 = "25.00".
                xml.writeTextElement(ext, QStringLiteral("speed"),
                                     QString::number(p.speedKmh / 3.6, 'f', 2));
                // These two calls close TrackPointExtension and then extensions, and the one below
                // closes trkpt.
                xml.writeEndElement();
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    // These close trk and then the gpx root element.
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError()) {
        // Discards the temporary file, so an existing file at path is untouched.
        file.cancelWriting();
        if (why) *why = "the track cannot be written as XML";
        return false;
    }
    if (!file.commit()) {
        if (why) *why = file.errorString().toStdString();
        return false;
    }
    return true;
}

GpxExportResult ExportGpx(const std::vector<std::string>& moviePaths, const std::string& path,
                          const GpxExportOptions& options) {
    GpxExportResult result;
    result.path = path;
    // With no movies nothing is gathered or written, and the default result comes back.
    if (moviePaths.empty()) return result;
    // An existing file is refused here unless replaceExisting is set. Otherwise commit replaces it
    // later.
    if (QFileInfo::exists(QString::fromStdString(path)) && !options.replaceExisting) {
        result.status = GpxExportStatus::kExists;
        return result;
    }
    GpsTrackOptions gather;
    gather.running = options.running;
    gather.progress = options.progress;
    const GpsTrackResult track = GatherGpsTrack(moviePaths, gather);
    switch (track.status) {
        case GpsTrackStatus::kDone:
            break;
        case GpsTrackStatus::kCancelled:
            result.status = GpxExportStatus::kCancelled;
            return result;
        case GpsTrackStatus::kNoRecordings:
            // No recordings leaves the default status, as an empty list does above.
            return result;
        case GpsTrackStatus::kNoPositions:
            result.status = GpxExportStatus::kNoPositions;
            return result;
    }
    // The cancel flag is checked again after gathering, so a cancel that arrives during the gather
    // still stops the write.
    if (options.running && !options.running->load()) {
        result.status = GpxExportStatus::kCancelled;
        return result;
    }
    // Checked ahead of WriteGpx so this case gets its own status rather than kWriteFailed.
    if (!GpxNameProblem(track.track.name).empty()) {
        result.error = GpxNameProblem(track.track.name);
        result.status = GpxExportStatus::kNameNotStorable;
        return result;
    }
    if (!WriteGpx(path, track.track, &result.error)) {
        result.status = GpxExportStatus::kWriteFailed;
        return result;
    }
    result.points = track.track.PointCount();
    result.segments = track.track.segments.size();
    const int64_t n = static_cast<int64_t>(moviePaths.size());
    // The last report marks every movie done: n of n.
    Report(options.progress, static_cast<uint64_t>(n), n);
    result.status = GpxExportStatus::kDone;
    return result;
}

}  // namespace quorva
