// The main window: construction, its children, what the movie windows ask of it, painting.
#include "app/cquorva_dlg.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QStandardPaths>

#include <cmath>

#include "app/cquorva_playback_map.h"
#include "app/cquorva_road.h"
#include "app/movie_dialog.h"
#include "app/resize_frame.h"
#include "app/viewer_tasks.h"
#include "appcore/settings_store.h"
#include "appcore/ui_scale.h"
#include "appcore/ui_text.h"
#include "browser/file_list_ctrl.h"
#include "browser/filer_container_dlg.h"
#include "container/family_drive_data.h"
#include "map/core/map_track_source.h"
#include "map/map_dlg.h"
#include "map/map_dlg_wrap.h"
#include "map/map_tile_settings.h"
#include "online/update_dialog.h"
#include "panels/gsensor_dlg.h"
#include "panels/info_dlg.h"
#include "panels/panel_style.h"
#include "platform/qt/volumes.h"
#include "player/preview_window.h"
#include "road/elapsed_time_text.h"
#include "settings/settings_dlg.h"
#include "skin/logo_dlg.h"
#include "skin/msg_dlg.h"
#include "skin/skin_button.h"
#include "skin/skin_progress_bar.h"
#include "skin/skin_resources.h"
#include "skin/skin_slider.h"
#include "skin/ui_fonts.h"

namespace quorva {

namespace {

// Pairs one skinned button's bitmap resource with its tooltip text; each table below is read at
// the same index as the button array it fills.
struct ButtonArt {
    int bitmap;
    UiTextId tooltip;
};

// In command order, ID_PLAY_STOP .. ID_MAP_TOGGLE, then ID_EXPORT_CLIP.
constexpr ButtonArt kBottomArt[kBottomButtonCount] = {
    {IDB_PLAY_STOP, UiTextId::kToStart},
    {IDB_PLAY_PREV, UiTextId::kPrevious},
    {IDB_PLAY, UiTextId::kPlay},
    {IDB_PLAY_SLOW, UiTextId::kSlow},
    {IDB_PLAY_FAST, UiTextId::kFast},
    {IDB_PLAY_NEXT, UiTextId::kNext},
    {IDB_SNAPSHOT, UiTextId::kSnapshot},
    {IDB_SAVE_JOINED, UiTextId::kSaveJoined},
    {IDB_ZOOM_MODE, UiTextId::kZoom},
    {IDB_OPEN_SOURCE, UiTextId::kOpen},
    {IDB_DELETE_FILES, UiTextId::kDelete},
    {IDB_SETTINGS, UiTextId::kSettings},
    {IDB_EXPORT_CSV, UiTextId::kCsv},
    {IDB_MAP_TOGGLE, UiTextId::kMapToggleTip},
    {IDB_EXPORT_CLIP, UiTextId::kExportButtonTip},
};
// Close, maximise / restore, minimise, thumbnail toggle.
constexpr ButtonArt kCaptionArt[kCaptionButtonCount] = {
    {IDB_WND_CLOSE, UiTextId::kClose},
    {IDB_WND_MAXIMIZE, UiTextId::kMaximize},
    {IDB_WND_MINIMIZE, UiTextId::kMinimize},
    {IDB_THUMBNAIL_TOGGLE, UiTextId::kShowThumbnails}};
// Caption button ids, matched by position with kCaptionArt and caption_. Button() searches this
// table because these ids are not contiguous, so a new caption button needs an entry here and in
// kCaptionArt at the same index.
constexpr int kCaptionIds[kCaptionButtonCount] = {ID_WND_CLOSE, ID_WND_MAXIMIZE, ID_WND_MINIMIZE,
                                                  ID_THUMBNAIL_TOGGLE};

QString Ui(UiTextId id) {
    return QString::fromStdString(UiText(id));
}

}  // namespace

// players_ reads options_.playerOps, so options_ must stay declared before players_. An injected
// PlayerOps is used when set, otherwise FfmpegPlayerOps.
CquorvaDlg::CquorvaDlg(MainWindowOptions options)
    : QWidget(nullptr),
      options_(std::move(options)),
      players_(std::make_unique<PlayerGroup>(options_.playerOps ? *options_.playerOps
                                                                : FfmpegPlayerOps())),
      tasks_(*this, this),
      frame_(*this, *this) {
    // No system frame: the window draws its caption and handles its borders itself.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // paintEvent always covers the whole window, with black in full screen or the skin background
    // otherwise, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Move events then arrive without a pressed button, which the self-drawn border zones rely on
    // to follow the pointer.
    setMouseTracking(true);
    setObjectName(QStringLiteral("main window"));
    // The start-up sequence is only built here; Initialize runs it.
    BuildStartupSequence();
    // The one-second map watch is connected here but not started.
    mapWatch_.setInterval(1000);
    connect(&mapWatch_, &QTimer::timeout, this, &CquorvaDlg::OnMapWatch);
    BuildShutdownSequence();
}

// A full shutdown is run only when initialisation completed. Otherwise only the task runner is
// finished, so no worker task outlives the window.
CquorvaDlg::~CquorvaDlg() {
    if (initialised_) {
        RunShutdown();
    } else {
        tasks_.Finish();
    }
}

// Bottom ids form one contiguous range starting at ID_PLAY_STOP, so they index bottom_ by offset.
// Caption ids are looked up in kCaptionIds. An unknown id gives nullptr, and so does any id before
// CreateChildren has filled the arrays.
CSkinButton* CquorvaDlg::Button(int id) const {
    if (id >= ID_PLAY_STOP && id < ID_PLAY_STOP + kBottomButtonCount)
        return bottom_[id - ID_PLAY_STOP];
    for (int i = 0; i < kCaptionButtonCount; ++i)
        if (kCaptionIds[i] == id) return caption_[i];
    return nullptr;
}

void CquorvaDlg::CreateChildren() {
    // The file browser: the group tree and the recording list of the source; it reports to
    // this window and posts WM_APP_SOURCE_REMOVED to it.
    SourceEnvironment environment;
    // The injected start-up environment can replace the platform's removable-volume lookup. Either
    // way it is stored as a function, so the volumes are listed when asked, not now.
    if (options_.startup && options_.startup->removableVolumes)
        environment.removableVolumes = options_.startup->removableVolumes;
    else
        environment.removableVolumes = [] { return platform::RemovableVolumeRoots(); };
    // Movies that no family's names claim belong to a family by their telemetry.
    environment.contentFamily = ContentFamilyOf;
    browser_ = new CFilerContainerDlg(this, environment);
    browser_->setObjectName(QStringLiteral("file browser"));
    browser_->SetListener(this);
    browser_->SetMessageTarget(this);
    // The hover preview's popup beside the recording list, and the settings dialog; both
    // hidden until used.
    preview_ = new CPreviewWindow(this);
    browser_->List()->SetPreviewPopup(preview_);
    browser_->List()->SetPreviewTarget(this);
    settings_ = new CSettingsDlg(this);
    settings_->hide();

    detached_ = std::make_unique<CMovieDialog>(this);
    detached_->setWindowIcon(ApplicationIcon());

    // movie_[0] lives in this window and movie_[1] in the detached dialog. SetIndex gives each the
    // index that OnMovieDoubleClick and SlotOpen later receive.
    movie_[0] = new CMovieStatic(this);
    movie_[0]->setObjectName(QStringLiteral("main movie view"));
    // The second movie view lives in the detached window, under the map and the logo panel.
    movie_[1] = new CMovieStatic(detached_.get());
    movie_[1]->setObjectName(QStringLiteral("second movie view"));
    for (int i = 0; i < 2; ++i) {
        movie_[i]->SetOwner(this);
        movie_[i]->SetIndex(i);
    }
    detached_->SetSubCamera(movie_[1]);
    logo_ = new CLogoDlg(detached_.get(), &images_);
    detached_->AddMapContent(logo_);
    // The map window over the logo panel, hidden until the road shows it. Its tiles come
    // from the settings (MAP/TILE_URL, MAP/MBTILES); the server's are cached.
    MapTileSettings tiles;
    // A tile URL overrides the MapTileSettings default only when the setting is non-empty. The
    // MBTiles path is taken as read, and the cache folder is set only when Qt reports a writable
    // cache location.
    if (const std::string url = ReadSetting("MAP", "TILE_URL"); !url.empty()) tiles.tileUrl = url;
    tiles.mbtilesPath = ReadSetting("MAP", "MBTILES");
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!cache.isEmpty()) tiles.cacheDir = (cache + "/map-tiles").toStdString();
    // map_ and roadMap_ hold raw pointers to the object declared before them. Members are
    // destroyed in reverse order, so mapTracks_ outlives map_, and map_ outlives roadMap_.
    mapTracks_ = std::make_unique<SlotTrackSource>(players_->slot[0].data, players_->slot[1].data);
    map_ = std::make_unique<CMapDlgWrap>(mapTracks_.get(), std::move(tiles));
    detached_->AddMapContent(map_->CreateMapWindow(detached_.get(), &mapMessages_));
    map_->Window()->hide();
    roadMap_ = std::make_unique<CquorvaPlaybackMap>(map_.get());

    // Both panels share one look, derived from the UI scale and the font scale, and both draw
    // through the same off-screen surface_.
    const PanelLook look = PanelLook::At(scale_, FontScale());
    graph_ = new CGSensorDlg(this);
    graph_->SetLook(look);
    graph_->SetMessageReceiver(this);
    graph_->SetOffScreenSurface(&surface_);
    info_ = new CInfoDlg(this);
    info_->SetLook(look);
    info_->SetMessageReceiver(this);
    info_->SetOffScreenSurface(&surface_);

    seek_ = new CSkinSliderCtrl(this);
    seek_->Create(IDC_SEEK_SLIDER, this);
    seek_->SetImages(IDB_SEEK_PLAYED, IDB_SEEK_REMAINING, IDB_SEEK_THUMB, IDB_SEEK_THUMB_PRESSED);
    seek_->SetValueText([this](int position) { return SeekTipText(position); });
    volumeSlider_ = new CSkinSliderCtrl(this);
    volumeSlider_->Create(IDC_VOLUME_SLIDER, this);
    volumeSlider_->SetImages(IDB_VOLUME_PLAYED, IDB_VOLUME_REMAINING, IDB_VOLUME_THUMB,
                             IDB_VOLUME_THUMB_PRESSED);
    // The range 0..65535 matches volume_'s default of 65535, which is full volume.
    volumeSlider_->SetRange(0, 65535);

    progress_ = new CSkinProgressBarCtrl(this);
    progress_->setObjectName(QStringLiteral("progress bar"));
    progress_->setFont(UiFont(kFontF10));
    progress_->hide();

    // Buttons start with an empty rectangle, and the layout places them later. Each one's command
    // signal reaches OnCommand with its own id.
    for (int i = 0; i < kBottomButtonCount; ++i) {
        auto* button = new CSkinButton(this);
        button->Create(QRect(), ID_PLAY_STOP + i);
        button->setToolTip(Ui(kBottomArt[i].tooltip));
        connect(button, &CSkinButton::command, this, &CquorvaDlg::OnCommand);
        bottom_[i] = button;
    }
    for (int i = 0; i < kCaptionButtonCount; ++i) {
        auto* button = new CSkinButton(this);
        button->Create(QRect(), kCaptionIds[i]);
        button->setToolTip(Ui(kCaptionArt[i].tooltip));
        connect(button, &CSkinButton::command, this, &CquorvaDlg::OnCommand);
        caption_[i] = button;
    }
    // Only the thumbnail toggle carries text as well as art, which is why it gets the widest
    // caption slot (150).
    caption_[3]->setText(Ui(UiTextId::kShowThumbnails));
    // Must follow the button creation above, since it sets images on every entry of bottom_ and
    // caption_.
    LoadButtonImages();
}

void CquorvaDlg::LoadButtonImages() {
    const double s = scale_;
    const QSize square(Scaled(32, s), Scaled(32, s));
    for (int i = 0; i < kBottomButtonCount; ++i) {
        int bitmap = kBottomArt[i].bitmap;
        // The play slot's face comes from playing_, so reloading images after a rescale keeps the
        // pause face during playback.
        if (ID_PLAY_STOP + i == ID_PLAY_PAUSE) bitmap = playing_ ? IDB_PAUSE : IDB_PLAY;
        bottom_[i]->SetImage(bitmap, square, s);
    }
    // Caption widths are in unscaled units, in caption order: close, maximise, minimise, thumbnail
    // toggle. The height of 18 is scaled the same way.
    const int widths[kCaptionButtonCount] = {46, 26, 26, 150};
    for (int i = 0; i < kCaptionButtonCount; ++i) {
        int bitmap = kCaptionArt[i].bitmap;
        // While maximised, the maximise slot shows the restore art.
        if (i == 1 && frame_.Maximised()) bitmap = IDB_WND_RESTORE;
        caption_[i]->SetImage(bitmap, QSize(Scaled(widths[i], s), Scaled(18, s)), s);
        caption_[i]->setFont(UiFont(kFontF9));
    }
}

// playing_ is stored even when the button does not exist yet, so LoadButtonImages later picks the
// matching face.
void CquorvaDlg::SetPlayFace(bool playing) {
    playing_ = playing;
    CSkinButton* button = Button(ID_PLAY_PAUSE);
    if (!button) return;
    button->SetImage(playing ? IDB_PAUSE : IDB_PLAY, QSize(Scaled(32, scale_), Scaled(32, scale_)),
                     scale_);
    button->setToolTip(Ui(playing ? UiTextId::kPause : UiTextId::kPlay));
}

// --- What the movie windows ask of the main window ------------------------------------------

void CquorvaDlg::OnMovieMessage(uint32_t id, uintptr_t wParam, intptr_t lParam) {
    // Called, not posted: the handler of the message table runs at once.
    if (shutdown_.HasRun()) return;
    // Dispatch runs synchronously. Messages arriving after shutdown are dropped by the check
    // above.
    AppMessageEvent message(id, wParam, lParam);
    MessageMap().Dispatch(this, &message);
}

void CquorvaDlg::OnMovieDoubleClick(int index) {
    if (index == 0) {
        // The argument is true only while controls are enabled and the road has started a
        // recording.
        ToggleFullScreen(controlsEnabled_ && road_ && road_->Started());
    } else if (index == 1 && detached_ && !detached_->isVisible()) {
        PlaceDetachedWindow(false);
        detached_->show();
    }
}

// Positions are frame counts converted to milliseconds. For example, with frameMs 33.3, position
// 300 gives 9990 ms and a range maximum of 1800 gives 59940 ms, both rounded by llround before
// formatting.
QString CquorvaDlg::SeekTipText(int position) const {
    const PlayerSlot& main = players_->slot[0];
    if (!road_ || !road_->Started() || !main.valid || main.frameMs <= 0 || !seek_ ||
        seek_->RangeMax() <= 0)
        return {};
    const double frameMs = main.frameMs;
    return QString::fromStdString(ElapsedTimeText(std::llround(position * frameMs),
                                                  std::llround(seek_->RangeMax() * frameMs)));
}

CUpdateDialog* CquorvaDlg::UpdateDialog() const {
    return updateDialog_.data();
}

PlaybackMap* CquorvaDlg::RoadMap() const {
    return roadMap_.get();
}

bool CquorvaDlg::SubSlotOpened() const {
    // Only the exact value 1 counts as opened; every other result reads as not opened.
    return players_->subOpenResult == 1;
}

bool CquorvaDlg::SlotOpen(int index) const {
    // Indices other than 0 and 1 return false instead of reaching past the two slots.
    if (index != 0 && index != 1) return false;
    const PlayerSlot& slot = players_->slot[index];
    return slot.valid && slot.state != SLOT_CLOSED;
}

bool CquorvaDlg::NoticeIsCurrent(int index, uintptr_t serial) const {
    // A notice whose serial came from an earlier open of the slot no longer matches openSerial and
    // is treated as stale.
    return SlotOpen(index) && players_->slot[index].openSerial == serial;
}

void CquorvaDlg::OnMovieErase(int) {
    // Erasing a movie view re-applies the zoom with a repaint argument of 0.
    ApplyZoom(0);
}

void CquorvaDlg::ApplyZoom(int repaint) {
    // The road keeps the zoom records once it is there (its zoom mode changes them).
    const ZoomSettings* records = road_ ? road_->ZoomRecords() : nullptr;
    GroupSetZoom(*players_, records ? records : zoom_, repaint);
}

int CquorvaDlg::ShowUserMessage(const std::string& text, const std::string& caption, int kind) {
    // An injected message function receives no kind and decides the buttons itself.
    if (options_.showMessage) return options_.showMessage(this, text, caption);
    return ShowMessage(this, text, caption, kind);
}

// --- Painting -------------------------------------------------------------------------------

void CquorvaDlg::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (frame_.FullScreen()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    images_.DrawSkinBackground(painter, rect());
    const double s = scale_;
    // The separator in the gap before the tenth button, and the volume mark.
    const QRect& ninth = layout_.bottomButtons[8];
    const QRect& tenth = layout_.bottomButtons[9];
    const int sepWidth = Scaled(4, s);
    const int gap = tenth.left() - (ninth.right() + 1);
    const QRect separator(ninth.right() + 1 + (gap - sepWidth) / 2, ninth.top(), sepWidth,
                          ninth.height());
    images_.Stretch(painter, separator, IDB_BUTTON_SEPARATOR);
    const QRect volume = layout_.volumeSlider;
    // The volume mark is a 20-unit square ending 4 units left of the slider. It shows the muted
    // art exactly when the volume is 0.
    const QRect volumeIcon(volume.left() - Scaled(24, s), volume.top(), Scaled(20, s),
                           Scaled(20, s));
    images_.Stretch(painter, volumeIcon, volume_ == 0 ? IDB_VOLUME_MUTED_ICON : IDB_VOLUME_ICON);

    // The slider shows the window behind it some thirty times a second while playing: the
    // title is laid out only when it is to be painted.
    if (!event->region().intersects(layout_.title)) return;
    painter.setFont(UiFont(kFontF10));
    painter.setPen(Qt::white);
    painter.drawText(layout_.title, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     windowTitle());
}

}  // namespace quorva
