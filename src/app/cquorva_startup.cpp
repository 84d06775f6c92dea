// The main window's start-up (initialisation in its fixed order, then the deferred start-up
// once the window is on screen) and its one shut-down sequence with its three roads.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/cquorva_dlg.h"

#include "app/cquorva_playback_map.h"
#include "app/cquorva_road.h"
#include "app/movie_dialog.h"
#include "app/resize_frame.h"
#include "appcore/settings_directory.h"
#include "appcore/settings_store.h"
#include "appcore/ui_scale.h"
#include "appcore/ui_text.h"
#include "browser/file_list_ctrl.h"
#include "browser/filer_container_dlg.h"
#include "browser/folder_tree_ctrl.h"
#include "container/drive_data_store.h"
#include "container/known_box_types.h"
#include "map/map_dlg_wrap.h"
#include "online/core/source_versions.h"
#include "online/update_dialog.h"
#include "panels/gsensor_dlg.h"
#include "panels/info_dlg.h"
#include "player/preview_window.h"
#include "settings/settings_dlg.h"
#include "skin/dark_look.h"
#include "skin/qt_translations.h"
#include "skin/skin_button.h"
#include "skin/skin_progress_bar.h"
#include "skin/skin_resources.h"
#include "skin/skin_slider.h"
#include "skin/ui_fonts.h"

namespace quorva {

namespace {

// Leading decimal digits; 0 when there are none.
long LeadingNumber(const std::string& text) {
    long value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // Only spaces and tabs are skipped, because from_chars accepts no leading whitespace. A minus
    // sign is read, but a plus sign is not.
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    const auto parsed = std::from_chars(begin, end, value);
    // For example, "  42px" gives 42 and "px" gives 0. A number too large for long also gives 0,
    // because from_chars reports it out of range.
    return parsed.ec == std::errc() ? value : 0;
}

}  // namespace

// The window's own screen is preferred, then the primary screen, then 96 dpi when there is no
// screen at all. The vertical dpi is truncated to an int for the fonts, and largest_ is recomputed
// with the new scale, replacing the value from the earlier largest-factor step.
void CquorvaDlg::ComputeScale() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const int dpiY = screen ? static_cast<int>(screen->logicalDotsPerInchY()) : 96;
    const UiMetrics metrics = ComputeUiMetrics(WorkArea().height(), dpiX, dpiY);
    SetUiFontDpi(dpiY);
    SetUiScaleFactors(metrics.s, metrics.f);
    scale_ = metrics.s;
    largest_ = LargestFactor(ScreenRect().width(), scale_);
}

void CquorvaDlg::Initialize() {
    // Runs the start-up sequence only once. The posted WM_APP_STARTUP then reaches OnStartup from
    // the event loop, and OnStartup refuses to run before initialised_ is set.
    if (initialised_) return;
    startup_.Run();
    initialised_ = true;
    PostAppMessage(this, WM_APP_STARTUP);
}

// Later steps use what earlier ones set. The settings directory comes before anything reads a
// setting, and the scale comes before the skin images are loaded at it. The children come before
// the player slots bind to movie_, and before the road and its event filters use browser_ and
// detached_.
void CquorvaDlg::BuildStartupSequence() {
    startup_.Add("dialog", [this] { setWindowIcon(ApplicationIcon()); });
    startup_.Add("mutexes", {});  // in-process locks: they cannot fail
    // Uses UiScale() because scale_ is not computed yet; the ui scale step computes largest_
    // again.
    startup_.Add("largest factor",
                 [this] { largest_ = LargestFactor(ScreenRect().width(), UiScale()); });
    // The settings directory comes before the language: DISPLAY/LANGUAGE may choose it.
    startup_.Add("settings directory", [this] {
        // An explicit directory in the options wins; otherwise the current settings place decides.
        SetSettingsDirectory(options_.settingsDirectory.empty()
                                 ? SettingsDirectoryFor(CurrentSettingsPlace(""))
                                 : options_.settingsDirectory);
    });
    startup_.Add("language slot", [] {
        ChooseLanguageSlot(ReadSetting("DISPLAY", "LANGUAGE"));
        UseQtTranslationsFor(LanguageSlot());
    });
    startup_.Add("dark look", [] { ApplyDarkLookOnce(); });
    startup_.Add("ui scale", [this] {
        ComputeScale();
        // The program path may be supplied through the options, and its volume root is kept beside
        // it.
        programPath_ = options_.programPath.empty()
                           ? QCoreApplication::applicationFilePath().toStdString()
                           : options_.programPath;
        const DriveProbe probe = options_.drives ? *options_.drives : DefaultDriveProbe();
        programRoot_ = probe.volumeRootOf(programPath_);
    });
    startup_.Add("title", [this] { setWindowTitle(QString::fromUtf8(kMainWindowTitle)); });
    startup_.Add("skin images", [this] { images_.Load(scale_); });
    startup_.Add("children", [this] { CreateChildren(); });
    startup_.Add("first-run settings", [] { WriteFirstRunDefaults(); });
    startup_.Add("player slots", [this] { InitialisePlayers(); });
    startup_.Add("hardware decode", [this] {
        // Hardware decoding is set only on the main slot, and only the exact value "on" enables
        // it.
        PlayerSlot& main = players_->slot[0];
        if (main.valid)
            main.ops->SetHardwareDecode(main, ReadSetting("DECODE", "HW") == "on" ? 1 : 0);
    });
    startup_.Add("box names", [] { BuildKnownTypes(); });
    startup_.Add("aspect and volume", [this] {
        // Only the exact text "on" keeps the aspect.
        keepAspect_ = ReadSetting("DISPLAY", "ASPECT") == "on" ? 1 : 0;
        const std::string volume = ReadSetting("DISPLAY", "VOLUME");
        // An absent volume means full volume. Otherwise the leading number is clamped, so "-5"
        // gives 0, "70000" gives 65535 and "loud" gives 0.
        volume_ = volume.empty() ? 65535
                                 : static_cast<int>(std::clamp(LeadingNumber(volume), 0L, 65535L));
    });
    // Without a stored unit the user's locale chooses it, at every start.
    startup_.Add("speed unit", [this] {
        ApplySpeedUnit(
            SpeedUnitFor(UserMeasurementLocaleName(), ReadSetting("DISPLAY", "SPEED_UNIT")));
    });
    // The road comes after the volume and aspect steps, because CreateRoad passes both stored
    // values to it.
    startup_.Add("road", [this] { CreateRoad(); });
    startup_.Add("worker tasks", [this] { InstallViewerTasks(); });
    startup_.Add("size window", [this] {
        // This first size ignores the stored factors (both are 1.0); the size factors step sizes
        // the window again with them.
        const QRect rect =
            InitialMainWindowRect(MainWindowSize(scale_, 1.0, 1.0), WorkArea(), scale_);
        setGeometry(rect);
        frame_.SetPlacement(rect);
    });
    startup_.Add("layout", [this] {
        Layout();
        // The seek slider starts empty at 0..0 until a recording sets its range.
        seek_->SetRange(0, 0);
        seek_->SetPos(0);
        info_->Reset();
        graph_->CloseRecording();
        SetVolume(volume_);
        SetPlayFace(false);
    });
    startup_.Add("progress bar", [this] {
        progress_->SetRange(0, 100);
        progress_->SetPos(0);
        PlaceProgressBar();
        progress_->hide();
    });
    startup_.Add("zoom reset", [this] {
        zoom_[0] = ZoomSettings{};
        zoom_[1] = ZoomSettings{};
    });
    startup_.Add("buttons", [this] { UpdateButtons(); });
    startup_.Add("aspect", [this] {
        // Aspect goes to every valid slot, then zoom is applied at 1; OnStartup repeats both after
        // a source is opened.
        for (PlayerSlot& slot : players_->slot)
            if (slot.valid) slot.ops->SetAspect(slot, keepAspect_);
        ApplyZoom(1);
    });
    startup_.Add("size factors", [this] {
        frame_.SetFactors(StoredFactor(ReadSetting("DISPLAY", "SCALEX"), largest_),
                          StoredFactor(ReadSetting("DISPLAY", "SCALEY"), largest_));
        const QRect rect = InitialMainWindowRect(
            MainWindowSize(scale_, frame_.FactorX(), frame_.FactorY()), WorkArea(), scale_);
        Rescale(rect);
        frame_.SetPlacement(rect);
        // The outline is never thinner than 2 pixels, however small the scale.
        frame_.CreateOutline(std::max(2, Scaled(2, scale_)));
    });
    startup_.Add("short monitor", [this] {
        UiMetrics metrics{scale_, FontScale(), {}};
        // Only when the fonts had to shrink for a short work area are the new factors applied, the
        // window maximised and the detached window placed again.
        if (ShrinkFontsForShortMonitor(metrics, WorkArea().height(), UiFontDpi())) {
            SetUiScaleFactors(metrics.s, metrics.f);
            Maximise();
            PlaceDetachedWindow(true);
        }
    });
    startup_.Add("detached title", [this] {
        if (CSkinButton* map = Button(ID_MAP_TOGGLE)) map->SetCheck(mapShown_);
        ShowDetachedContent();
        frame_.SetLastWorkArea(WorkArea());
    });
    startup_.Add("post startup", {});
}

void CquorvaDlg::CreateRoad() {
    // The road exists only when the options ask for it. Otherwise road_ stays null, and ResetView
    // and the stop-players step act on the player group directly.
    if (options_.playbackRoad) {
        ownRoad_ = std::make_unique<CquorvaRoad>(*this);
        road_ = ownRoad_.get();
        // The road starts with the values the earlier steps read, and with no trace file until a
        // source is loaded.
        road_->SetStoredVolume(volume_);
        road_->SetStoredKeepAspect(keepAspect_);
        road_->SetTraceFilePresent(false);
    }
    // The playback keys also work while the list, the tree or the detached window has the
    // keyboard.
    browser_->List()->installEventFilter(this);
    browser_->Tree()->installEventFilter(this);
    detached_->installEventFilter(this);
    // A drive-data view that cannot be mapped is reported with the system's text; the
    // search may run on a preload thread, so the message goes through the event loop.
    SetMapFailureReporter([window = QPointer<CquorvaDlg>(this)](const std::string& text) {
        QMetaObject::invokeMethod(
            qApp,
            [window, text] {
                // The QPointer turns null if the window is deleted before the queued call runs,
                // and a window that has already shut down shows nothing.
                if (window && !window->ShutDown()) window->ShowUserMessage(text, "Error Message");
            },
            Qt::QueuedConnection);
    });
}

void CquorvaDlg::InitialisePlayers() {
    for (int i = 0; i < 2; ++i) {
        PlayerSlot& slot = players_->slot[i];
        // Each slot binds to its movie view, so CreateChildren must fill movie_ first. valid
        // becomes 1 only when Initialize succeeds.
        const MovieWindowLink link{movie_[i], movie_[i]->MessageTarget()};
        slot.valid = slot.ops->Initialize(slot, link, UiText(UiTextId::kFontFamily)) ? 1 : 0;
        slot.dataLoaded = 0;
    }
}

void CquorvaDlg::OnStartup(uintptr_t, intptr_t) {
    // Runs once, and only after Initialize has finished the sequence.
    if (startupDone_ || !initialised_) return;
    startupDone_ = true;
    // The detached window beside the main window.
    PlaceDetachedWindow(false);
    // The detached window is shown only when the main window is visible and not in full screen.
    if (isVisible() && !frame_.FullScreen()) detached_->show();

    const StartupEnvironment env =
        options_.startup ? *options_.startup : DefaultStartupEnvironment();
    const StartupSource source = ChooseStartupSource(options_.commandLineSource, env);
    // A rejected command-line path is printed and reported, and start-up then goes on with
    // whatever source was chosen.
    if (!source.rejectedPath.empty()) {
        std::fprintf(stderr, "quorva: cannot open %s: %s\n", source.rejectedPath.c_str(),
                     source.rejectedReason.c_str());
        ShowUserMessage(UiText(UiTextId::kMovieOpenFailed), "ERROR");
    }
    if (source.kind != kSourceNone) {
        OpenSource(source);
        // A drive source always allows CSV; other sources ask SourceAllowsCsv.
        csvAllowed_ = source.kind == kSourceDrive || SourceAllowsCsv();
    }
    UpdateButtons();
    StartUpdateCheck();
    // Aspect and zoom are applied again once the source has opened.
    for (PlayerSlot& slot : players_->slot)
        if (slot.valid) slot.ops->SetAspect(slot, keepAspect_);
    ApplyZoom(1);

    // Any nonzero leading number turns thumbnails on; an absent or non-numeric value leaves them
    // off.
    thumbnail_ = LeadingNumber(ReadSetting("DISPLAY", "THUMBNAIL")) != 0;
    caption_[3]->setText(QString::fromStdString(
        UiText(thumbnail_ ? UiTextId::kHideThumbnails : UiTextId::kShowThumbnails)));
    if (browser_) {
        browser_->List()->SetPreviewEnabled(thumbnail_);
        browser_->List()->viewport()->update();
    }

    // Changes of the work area (panels and docks appearing, moving or hiding) re-apply the
    // layout, as the taskbar's notices do.
    if (QScreen* screen = this->screen()) {
        // The connection is kept in screenWatch_ so the first shut-down step can cut it. Each
        // change posts WM_APP_APPBAR with 1.
        screenWatch_ = connect(screen, &QScreen::availableGeometryChanged, this,
                               [this] { PostAppMessage(this, WM_APP_APPBAR, 1); });
    }
}

void CquorvaDlg::StartUpdateCheck() {
    // No server set (the default): nothing is asked at all.
    const std::string server = UpdateServerBase(ReadSetting("ONLINE", "UPDATE_SERVER"));
    if (server.empty()) return;
    updateCheck_.Start(updateInputs_, server, &noticeMessages_);
}

void CquorvaDlg::NoteSourceVersions(const std::string& path, SourceKind kind) {
    // The versions of a card or folder; a single movie says nothing about them.
    if (!HoldsManyRecordings(kind) || !browser_) return;
    const SourceVersions versions = quorva::ReadSourceVersions(path, players_->slot[0].valid);
    // Only versions that were actually read overwrite the inputs, while the model marker is
    // replaced every time.
    if (versions.firmware) updateInputs_.firmware = *versions.firmware;
    if (versions.gpsData) updateInputs_.gpsData = *versions.gpsData;
    updateInputs_.modelMarker = versions.modelMarker;
}

void CquorvaDlg::SetVolume(int volume) {
    // The volume is clamped to 0..65535, stored, and sent to the main slot only. The second slot
    // is always set to 0, so only the main slot plays sound.
    volume_ = std::clamp(volume, 0, 65535);
    WriteSetting("DISPLAY", "VOLUME", std::to_string(volume_));
    PlayerSlot& main = players_->slot[0];
    PlayerSlot& sub = players_->slot[1];
    if (main.valid) main.ops->SetVolume(main, volume_);
    if (sub.valid) sub.ops->SetVolume(sub, 0);
    if (road_) road_->SetStoredVolume(volume_);
    ShowVolume(volume_);
}

void CquorvaDlg::ShowVolume(int volume) {
    // Unlike SetVolume, nothing is stored or sent to the players; only the slider and the bottom
    // bar are updated.
    volume_ = std::clamp(volume, 0, 65535);
    if (volumeSlider_) volumeSlider_->SetPos(volume_);
    update(layout_.bottomBar);
}

void CquorvaDlg::ResetView() {
    // With a road, the controller resets playback; without one, the group's data is released
    // before the group is closed.
    if (road_) {
        road_->ResetView();
    } else {
        GroupReleaseData(*players_);
        GroupClose(*players_);
    }
    // The list goes: its marks with it.
    ClearMarks();
    ShowDetachedContent();
    zoom_[0] = ZoomSettings{};
    zoom_[1] = ZoomSettings{};
    Layout();
    SetPlayFace(false);
    // Both movie views show their idle picture, the graph its empty face.
    for (CMovieStatic* movie : movie_)
        if (movie) movie->update();
    if (graph_) graph_->CloseRecording();
    if (browser_) {
        browser_->SetZoomHint(false);
        browser_->ClearMarks();
        browser_->update();
    }
    if (info_) {
        info_->Reset();
        info_->update();
    }
    update();
    UpdateButtons();
}

// --- Shut-down ------------------------------------------------------------------------------

void CquorvaDlg::BuildShutdownSequence() {
    shutdown_.Add("application bar", [this] {
        disconnect(screenWatch_);
        SetMapFailureReporter({});
    });
    shutdown_.Add("restore and store factors", [this] {
        // The window is returned to its normal state before StoreFactors records the size factors.
        if (frame_.FullScreen()) frame_.SetFullScreen(false);
        if (frame_.Maximised()) frame_.Restore();
        StoreFactors();
    });
    shutdown_.Add("stop players", [this] {
        if (preview_) preview_->hide();  // stops and closes the preview player
        if (road_) {
            road_->StopAll();
            return;
        }
        PlayerSlot& main = players_->slot[0];
        // Without a road, the group is paused if the main slot is playing, then every valid slot
        // that is not closed is stopped.
        if (main.valid && main.state == SLOT_PLAYING) GroupPause(*players_);
        for (PlayerSlot& slot : players_->slot)
            if (slot.valid && slot.state != SLOT_CLOSED) slot.ops->Stop(slot);
    });
    shutdown_.Add("reset view", [this] { ResetView(); });
    shutdown_.Add("playback tick", [this] {
        if (road_) road_->StopTick();
    });
    shutdown_.Add("player slots", [this] {
        for (PlayerSlot& slot : players_->slot) {
            if (!slot.valid) continue;
            // valid is cleared before Uninitialize, so code that checks it skips the slot while it
            // is torn down.
            slot.valid = 0;
            slot.ops->Uninitialize(slot);
        }
    });
    shutdown_.Add("mutexes", [this] {
        // Waits until no one holds the road's locks (the catalogue's, the event list's).
        { auto cache = LockCatalogue(); }
        if (std::mutex* events = road_ ? road_->CpSetMutex() : nullptr) {
            std::lock_guard lock(*events);
        }
    });
    shutdown_.Add("worker task", [this] { FinishTask(); });
    shutdown_.Add("update check", [this] { updateCheck_.Stop(); });
    shutdown_.Add("map", [this] {
        // The map window and its browser go, then the connection checker is stopped.
        mapWatch_.stop();
        if (roadMap_) roadMap_->Detach();
        map_.reset();
    });
    shutdown_.Add("windows", [this] {
        if (detached_) detached_->hide();
        if (settings_) settings_->hide();
        // Deleting a null update dialog does nothing.
        delete updateDialog_;
        // movie_[1] and logo_ are set to null before detached_ is reset, so later null checks, as
        // in the view's loops, skip them.
        movie_[1] = nullptr;
        logo_ = nullptr;
        detached_.reset();
        frame_.DestroyOutline();
    });
}

void CquorvaDlg::RunShutdown() {
    // Nothing was built before Initialize, so there is nothing to shut down.
    if (!initialised_) return;
    shutdown_.Run();
}

void CquorvaDlg::EndWindow() {
    // ending_ guards against re-entry. close() leads into closeEvent, which runs the shut-down but
    // finds ending_ already set and leaves the closed signal to this method, so closed is emitted
    // once.
    if (ending_) return;
    ending_ = true;
    close();
    emit closed();
}

void CquorvaDlg::closeEvent(QCloseEvent* event) {
    // The system close (window manager, Alt+F4) runs the same shut-down.
    RunShutdown();
    event->accept();
    // When the close came from outside, closed is emitted here instead, and ending_ stops
    // EndWindow from emitting it again.
    if (!ending_) {
        ending_ = true;
        emit closed();
    }
}

}  // namespace quorva
