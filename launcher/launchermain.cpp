/*
 * Builds the launcher window: a frameless form shaped by a picture, with controls for resolution,
 * 3D scale, detail, brightness, volumes, window mode and language. The constructor runs
 * CreateControls, which lays out the empty widgets and connects them, then FormCreate, which loads
 * the picture, reads config.ini and fills the controls. ApplyLanguage sets every caption from the
 * chosen language, and UpdateLabels keeps the value labels in step with the sliders. StartClick
 * gathers the controls into TSetupValues and saves them, and starts the game only after a
 * successful save; dragging the picture moves the window through eventFilter.
 */
#include "launchermain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>

#include <algorithm>
#include <cstdio>

#include "LauncherConfig.h"
#include "MessageBox.h"
#include "base/platform/UserFolders.h"

namespace launcher {
namespace {

// The form's fixed size; the picture is slightly larger, and the part past the client area is
// clipped.
constexpr int kClientWidth = 477;
constexpr int kClientHeight = 289;
constexpr int kPictureWidth = 480;
constexpr int kPictureHeight = 297;
// Pixels of this colour are cut out of the window's shape by ShapeFromPicture.
const QRgb kLime = qRgb(0, 255, 0);
const QColor kGroupColour(0xEF, 0xEF, 0xEF);

QString Text(const std::string& s) { return QString::fromStdString(s); }

// A tinted group paints its own light grey background; an untinted one lets the picture show
// through behind it.
QGroupBox* Group(QWidget* parent, const char* name, const QString& caption, QRect rect,
                 bool tinted) {
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(name);
    group->setGeometry(rect);
    if (tinted) {
        QPalette pal = group->palette();
        pal.setColor(QPalette::Window, kGroupColour);
        group->setPalette(pal);
        group->setAutoFillBackground(true);
    }
    return group;
}

// A page step and tick interval of 1 make each click on the track move one position, matching the
// tick marks.
QSlider* Track(QWidget* parent, const char* name, int lo, int hi, QRect rect) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setRange(lo, hi);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    slider->setFocusPolicy(Qt::NoFocus);
    slider->setGeometry(rect);
    return slider;
}

QLabel* ValueLabel(QWidget* parent, const char* name, QPoint at) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->move(at);
    return label;
}

// The width follows the caption, while the height is fixed at 17 so that all three options line
// up.
QRadioButton* Option(QWidget* parent, const char* name, const QString& caption, QPoint at) {
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(name);
    radio->adjustSize();
    radio->setGeometry(at.x(), at.y(), radio->width(), 17);
    return radio;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, QRect rect) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(rect);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// adjustSize fits the label to its new text, since "100" is wider than "0".
void SetLabel(QLabel* label, const std::string& text) {
    label->setText(Text(text));
    label->adjustSize();
}

}  // namespace

// Any code other than "pl" gets the English texts. The two error parts go on either side of the
// reason, as StartClick joins them.
const TLauncherTexts& LauncherTexts(const std::string& lang) {
    static const TLauncherTexts polish{
        "Uruchom grę", "Wyjście", "Rozdzielczość ekranu", "Detale grafiki", "Wysokie",
        "Średnie", "Niskie", "Jasność ekranu", "Gł.efektów (%)", "Gł. muzyki (%)",
        "Czułość myszki", "Okno i język", "Pełny ekran",
        "Wielkość obrazu 3D względem okna; mniejsza jest szybsza bez karty graficznej. "
        "Auto zmniejsza ją, gdy gra ma mniej niż 30 klatek na sekundę.",
        "Nie można zapisać ustawień (", "). Gra nie została uruchomiona.", "Błąd"};
    static const TLauncherTexts english{
        "Start the game", "Exit", "Screen resolution", "Graphics detail", "High", "Medium",
        "Low", "Brightness", "Effects vol. (%)", "Music vol. (%)", "Mouse sensitivity",
        "Window, language", "Full screen",
        "Size of the 3D picture against the window; smaller is faster without a graphics card. "
        "Auto lowers it while the game runs below 30 frames a second.",
        "The settings could not be saved (", "). The game was not started.", "Error"};
    return lang == "pl" ? polish : english;
}

// Tahoma at 8 points when it is installed; otherwise DejaVu Sans at 11 pixels, with the sans-serif
// hint letting Qt pick a similar face when that is missing too.
QFont LauncherFont() {
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive))
        return QFont(QStringLiteral("Tahoma"), 8);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

QRegion ShapeFromPicture(const QImage& picture) {
    // Converting to RGB32 gives every row 32-bit pixels, so a row can be read as QRgb values
    // whatever the file's format.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    // One rectangle per run of non-lime pixels, row by row (already banded).
    QList<QRect> runs;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        // The alpha byte is forced to FF, so only red, green and blue are compared with kLime.
        const auto lime = [row](int x) { return (row[x] | 0xFF000000u) == kLime; };
        int x = 0;
        // Example row: lime, lime, A, B, lime, C gives a rectangle at (2, y) 2 pixels wide and one
        // at (5, y) 1 pixel wide; a row that is all lime adds none.
        while (x < rgb.width()) {
            while (x < rgb.width() && lime(x)) ++x;
            const int start = x;
            while (x < rgb.width() && !lime(x)) ++x;
            if (x > start) runs.append(QRect(start, y, x - start, 1));
        }
    }
    QRegion region;
    // setRects needs rectangles that are sorted by row and then by column and that do not overlap,
    // which the scan produces.
    region.setRects(runs.constData(), static_cast<int>(runs.size()));
    return region;
}

QImage FallbackPicture() {
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    // Everything outside the rounded panel stays lime, so the mask cuts the window to the panel's
    // rounded corners.
    image.fill(kLime);
    QPainter p(&image);
    // No antialiasing: blended edge pixels would be neither lime nor panel.
    p.setRenderHint(QPainter::Antialiasing, false);
    QLinearGradient fill(0, 0, 0, kClientHeight);
    // Light enough for the black captions of the see-through volume groups.
    fill.setColorAt(0.0, QColor(0x9C, 0xC3, 0xE6));
    fill.setColorAt(0.45, QColor(0xCF, 0xE2, 0xF2));
    fill.setColorAt(1.0, QColor(0xE4, 0xEC, 0xF3));
    p.setPen(QPen(QColor(0x3A, 0x5A, 0x80), 2));
    p.setBrush(fill);
    // Inset by one pixel so that the 2-pixel pen lies fully inside the client area.
    p.drawRoundedRect(QRect(1, 1, kClientWidth - 3, kClientHeight - 3), 18, 18);
    QFont title = LauncherFont();
    title.setPixelSize(30);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0x1E, 0x3A, 0x5F));
    p.drawText(QRect(0, 30, kClientWidth, 60), Qt::AlignCenter, QString::fromUtf8(kLauncherTitle));
    return image;
}

// CreateControls must run first, because FormCreate sets values on the widgets it makes.
TForm1::TForm1(TLauncherEnv env, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), env_(std::move(env)) {
    CreateControls();
    FormCreate();
}

void TForm1::CreateControls() {
    setObjectName("Form1");
    setWindowTitle(QString::fromUtf8(kLauncherTitle));
    setFixedSize(kClientWidth, kClientHeight);
    setFont(LauncherFont());
    QPalette pal = palette();
    // Black text in all three roles keeps captions readable on the light picture whatever the
    // desktop theme.
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        pal.setColor(role, Qt::black);
    setPalette(pal);

    image_ = new QLabel(this);
    image_->setObjectName("Image1");
    image_->setGeometry(0, 0, kPictureWidth, kPictureHeight);
    // Mouse presses and moves on the picture reach eventFilter, which drags the frameless window.
    image_->installEventFilter(this);

    // Captions are left empty here; ApplyLanguage fills them once the language is known.
    btnStart_ = Button(this, "ButtonStart", QString(), {11, 252, 300, 25});
    QFont bold = font();
    bold.setBold(true);
    btnStart_->setFont(bold);
    btnExit_ = Button(this, "ButtonExit", QString(), {317, 252, 150, 25});

    QGroupBox* res = groupResolution_ = Group(this, "GroupResolution", QString(),
                           {11, 138, 244, 46}, true);
    comboResolution_ = new QComboBox(res);
    comboResolution_->setObjectName("ComboResolution");
    comboResolution_->setEditable(false);
    comboResolution_->setFocusPolicy(Qt::NoFocus);
    comboResolution_->setGeometry(14, 17, 150, 21);
    // Beside the resolution: the size the 3D scene is drawn at, for machines
    // whose graphics are drawn by the processor.
    comboRenderScale_ = new QComboBox(res);
    comboRenderScale_->setObjectName("ComboRenderScale");
    comboRenderScale_->setEditable(false);
    comboRenderScale_->setFocusPolicy(Qt::NoFocus);
    comboRenderScale_->setGeometry(168, 17, 66, 21);
    // These four items are in the order of kRenderScales, so a combo index is the same number as
    // RenderScale.
    for (const char* item : {"3D auto", "3D 100%", "3D 75%", "3D 50%"})
        comboRenderScale_->addItem(QString::fromUtf8(item));

    QGroupBox* detail = groupDetail_ = Group(this, "GroupDetail", QString(),
                              {261, 138, 206, 46}, true);
    radioHigh_ = Option(detail, "RadioHigh", QString(), {11, 18});
    radioMedium_ = Option(detail, "RadioMedium", QString(), {85, 18});
    radioLow_ = Option(detail, "RadioLow", QString(), {151, 18});

    QGroupBox* bright = groupBrightness_ = Group(this, "GroupBrightness", QString(),
                              {357, 188, 110, 58}, true);
    trackBrightness_ = Track(bright, "TrackBrightness", kBrightnessMin, kBrightnessMax,
                             {3, 20, 78, 29});
    labelBrightness_ = ValueLabel(bright, "LabelBrightness", {87, 24});

    QGroupBox* sfx = groupSfx_ = Group(this, "GroupSfx", QString(),
                           {11, 188, 110, 58}, false);
    trackSfx_ = Track(sfx, "TrackSfx", kVolumeMin, kVolumeMax, {3, 20, 78, 32});
    labelSfx_ = ValueLabel(sfx, "LabelSfx", {82, 24});

    QGroupBox* music = groupMusic_ = Group(this, "GroupMusic", QString(),
                             {125, 188, 110, 58}, false);
    trackMusic_ = Track(music, "TrackMusic", kVolumeMin, kVolumeMax, {3, 20, 78, 32});
    labelMusic_ = ValueLabel(music, "LabelMusic", {82, 24});

    // The game has no use for it yet; kept so that its value survives a save.
    QGroupBox* mouse = groupMouse_ = Group(this, "GroupMouse", QString(),
                             {241, 188, 110, 58}, true);
    trackMouse_ = Track(mouse, "TrackMouse", kMouseMin, kMouseMax, {3, 20, 78, 32});
    labelMouse_ = ValueLabel(mouse, "LabelMouse", {87, 24});
    // Hidden, yet FormCreate still sets this slider and StartClick still reads it; a mouse_sens
    // outside 1..5 comes back clamped.
    mouse->hide();

    // In the hidden mouse group's place: a window or the full screen, and
    // the language of the game and of this window. The languages are named
    // in their own language.
    groupWindow_ = Group(this, "GroupWindow", QString(), {241, 188, 110, 58}, true);
    checkFullScreen_ = new QCheckBox(groupWindow_);
    checkFullScreen_->setObjectName("CheckFullScreen");
    checkFullScreen_->setFocusPolicy(Qt::NoFocus);
    checkFullScreen_->setGeometry(8, 15, 98, 17);
    comboLanguage_ = new QComboBox(groupWindow_);
    comboLanguage_->setObjectName("ComboLanguage");
    comboLanguage_->setFocusPolicy(Qt::NoFocus);
    // Item 0 is Polish and item 1 is English; FormCreate's choice of index, and the data read by
    // ApplyLanguage and StartClick, both rely on this order.
    comboLanguage_->addItem(QString::fromUtf8("Polski"), QStringLiteral("pl"));
    comboLanguage_->addItem(QStringLiteral("English"), QStringLiteral("en"));
    comboLanguage_->setGeometry(8, 33, 94, 20);
    // Choosing another language relabels the whole window at once.
    connect(comboLanguage_, &QComboBox::currentIndexChanged, this, &TForm1::ApplyLanguage);

    for (QSlider* s : {trackBrightness_, trackSfx_, trackMusic_, trackMouse_})
        connect(s, &QSlider::valueChanged, this, &TForm1::UpdateLabels);
    connect(btnStart_, &QPushButton::clicked, this, &TForm1::StartClick);
    connect(btnExit_, &QPushButton::clicked, this, &QWidget::close);
}

void TForm1::LoadPicture() {
    // The picture is looked up in the launcher's folder by plain concatenation of the two strings.
    const QString path = env_.LauncherDir + kLauncherPicture;
    QImage picture(path);
    if (picture.isNull()) {
        std::fprintf(stderr, "launcher: %s is missing or unreadable, using the plain background\n",
                     path.toLocal8Bit().constData());
    } else if (picture.width() < kClientWidth || picture.height() < kClientHeight) {
        // It would leave part of the controls outside the window's shape.
        std::fprintf(stderr, "launcher: %s is %dx%d, smaller than the window; using the plain "
                     "background\n", path.toLocal8Bit().constData(), picture.width(),
                     picture.height());
        picture = QImage();
    }
    // hasPicture_ records whether the supplied picture is in use rather than the drawn one.
    hasPicture_ = !picture.isNull();
    if (!hasPicture_) picture = FallbackPicture();
    image_->setPixmap(QPixmap::fromImage(picture));
    // The mask comes from the same image that is shown, so the window's outline matches what is
    // drawn.
    setMask(ShapeFromPicture(picture));
}

void TForm1::FormCreate() {
    LoadPicture();

    const std::string path = ConfigToRead().toStdString();
    std::optional<IniText> ini = LoadIniFile(path);
    if (!ini) {
        std::fprintf(stderr, "launcher: cannot read %s, using the defaults\n", path.c_str());
        // A config that exists but cannot be read is not fatal here: the defaults fill the form.
        // StartClick's save then refuses in the same case, since SaveSetup reads the file again.
        ini = IniText();
    }
    const TLauncherSettings s = ReadLauncherSettings(*ini);

    // A gfx_detail other than 1, 2 or 3 checks no option, and StartClick then leaves the file's
    // value alone.
    radioHigh_->setChecked(s.GfxDetail == 3);
    radioMedium_->setChecked(s.GfxDetail == 2);
    radioLow_->setChecked(s.GfxDetail == 1);

    // With gamma=1.25 the brightness slider gets 12.5, which rounds to the even 12.
    trackBrightness_->setValue(SliderFromDecimal(s.Gamma, kBrightnessMin, kBrightnessMax));
    trackMouse_->setValue(std::clamp(s.MouseSens, kMouseMin, kMouseMax));
    trackSfx_->setValue(SliderFromDecimal(s.VolSfx, kVolumeMin, kVolumeMax));
    trackMusic_->setValue(SliderFromDecimal(s.VolMusic, kVolumeMin, kVolumeMax));
    // Called directly because setValue emits no signal when the value does not change, for example
    // a volume of 0 on a slider that starts at 0.
    UpdateLabels();
    checkFullScreen_->setChecked(s.FullScreen == 1);
    comboRenderScale_->setCurrentIndex(s.RenderScale);
    // Any language other than "pl", such as one taken from the locale, selects English.
    comboLanguage_->setCurrentIndex(s.Lang == "pl" ? 0 : 1);
    // Called directly for the same reason: setting index 0 on a combo already at 0 emits nothing.
    ApplyLanguage();

    TDevMode current;
    // Without a display system, current stays an empty record, so the only entry is the fallback
    // "0 x 0 32 bit ".
    if (env_.Display) {
        const TconDesktop desktop(*env_.Display);
        current = desktop.GetCurrentMode();
        modes_ = BuildModeList(desktop.Modes, current);
    } else {
        modes_ = BuildModeList({}, current);
    }
    for (const std::string& text : modes_.Texts) comboResolution_->addItem(Text(text));
    // When resX and resY are both 0, the desktop's size is selected instead of a saved one.
    comboResolution_->setCurrentIndex(
        PreselectIndex(modes_, s.ResX, s.ResY, current.PelsWidth, current.PelsHeight));

    // Centred on the primary screen; without one, the window stays where Qt put it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TForm1::ApplyLanguage() {
    const TLauncherTexts& t = LauncherTexts(comboLanguage_->currentData().toString().toStdString());
    const auto set = [](auto* widget, const char* text) { widget->setText(QString::fromUtf8(text)); };
    set(btnStart_, t.Start);
    set(btnExit_, t.Exit);
    set(radioHigh_, t.High);
    set(radioMedium_, t.Medium);
    set(radioLow_, t.Low);
    set(checkFullScreen_, t.FullScreen);
    comboRenderScale_->setToolTip(QString::fromUtf8(t.RenderScaleTip));
    // Captions differ in length between the languages, so each option is resized from its own
    // position.
    for (QRadioButton* r : {radioHigh_, radioMedium_, radioLow_}) {
        const QPoint at = r->pos();
        r->adjustSize();
        r->setGeometry(at.x(), at.y(), r->width(), 17);
    }
    groupResolution_->setTitle(QString::fromUtf8(t.Resolution));
    groupDetail_->setTitle(QString::fromUtf8(t.Detail));
    groupBrightness_->setTitle(QString::fromUtf8(t.Brightness));
    groupSfx_->setTitle(QString::fromUtf8(t.Sfx));
    groupMusic_->setTitle(QString::fromUtf8(t.Music));
    groupMouse_->setTitle(QString::fromUtf8(t.Mouse));
    groupWindow_->setTitle(QString::fromUtf8(t.Window));
}

void TForm1::UpdateLabels() {
    SetLabel(labelBrightness_, BrightnessLabel(trackBrightness_->value()));
    SetLabel(labelSfx_, VolumeLabel(trackSfx_->value()));
    SetLabel(labelMusic_, VolumeLabel(trackMusic_->value()));
    SetLabel(labelMouse_, MouseLabel(trackMouse_->value()));
}

void TForm1::StartClick() {
    TSetupValues v;
    const int index = comboResolution_->currentIndex();
    // An index of -1, as in an empty combo, leaves both sizes unset, and WriteSetupValues then
    // keeps the file's resolution.
    if (index >= 0 && index < static_cast<int>(modes_.ModeTable.size())) {
        v.ResX = modes_.ModeTable[static_cast<size_t>(index)].Width;
        v.ResY = modes_.ModeTable[static_cast<size_t>(index)].Height;
    }
    v.MouseSens = trackMouse_->value();
    if (radioHigh_->isChecked()) v.GfxDetail = 3;
    else if (radioMedium_->isChecked()) v.GfxDetail = 2;
    else if (radioLow_->isChecked()) v.GfxDetail = 1;
    v.VolSfx = trackSfx_->value();
    v.VolMusic = trackMusic_->value();
    v.Gamma = trackBrightness_->value();
    v.FullScreen = checkFullScreen_->isChecked() ? 1 : 0;
    // currentIndex is -1 when nothing is selected, and that is saved as index 0, "auto".
    v.RenderScale = std::max(0, comboRenderScale_->currentIndex());
    v.Lang = comboLanguage_->currentData().toString().toStdString();
    // The game would start with settings the player did not choose: say so,
    // and stay open so the player can try again or leave.
    std::string problem;
    // The settings folder is made before saving, so that the write into it can succeed; when
    // making it fails, SaveSetup is not tried and problem already holds the reason.
    if (!env_.ConfigDir.isEmpty() &&
        !tamblewick::MakeUserFolder(env_.ConfigDir.toStdString(), problem)) {
        problem = "cannot make the settings folder " + problem;
    } else {
        // SaveSetup fills problem on failure, and the next check relies on that rather than on the
        // return value.
        SaveSetup(ConfigToRead().toStdString(), ConfigToWrite().toStdString(), v, problem);
    }
    if (!problem.empty()) {
        // In the language chosen in the box; the reason itself is the system's.
        const TLauncherTexts& t = LauncherTexts(v.Lang);
        // In English this reads "The settings could not be saved (" + reason + "). The game was
        // not started.".
        const std::string text = t.NotSavedBefore + problem + t.NotSavedAfter;
        // A ShowProblem handler in the environment takes the place of the message box.
        if (env_.ShowProblem)
            env_.ShowProblem(text);
        else
            ShowErrorBox(text, t.ErrorCaption);
        return;
    }

    // The form is minimised, not closed, before the game is started.
    showMinimized();
    // Whether the game starts is not reported: the launcher steps aside either way.
    if (env_.StartGame) env_.StartGame(env_.LauncherDir);
}

QString TForm1::ConfigToWrite() const {
    // The written file goes into ConfigDir when one is given, else beside the launcher.
    return (env_.ConfigDir.isEmpty() ? env_.LauncherDir : env_.ConfigDir) + kConfigFile;
}

QString TForm1::ConfigToRead() const {
    // The player's own file once there is one; until then the shipped defaults.
    const QString own = ConfigToWrite();
    // Example: on a first run with ConfigDir set and no file there yet, the shipped config in
    // LauncherDir is read and the result is saved into ConfigDir; later runs read that saved file.
    if (env_.ConfigDir.isEmpty() || QFileInfo(own).isFile()) return own;
    return env_.LauncherDir + kConfigFile;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == image_) {
        if (event->type() == QEvent::MouseButtonPress) {
            // The press position is kept in screen coordinates, so moving the window does not
            // shift the reference point.
            dragFrom_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->buttons() & Qt::LeftButton) {
                const QPoint now = me->globalPosition().toPoint();
                // Each move shifts the window by the pointer's change since the last event and
                // then takes the new point as the reference.
                move(pos() + (now - dragFrom_));
                dragFrom_ = now;
            }
            // Press and move events on the picture are consumed whether or not a button is held;
            // everything else gets the default handling.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace launcher
