// The launcher window: the settings of config.ini as controls over the
// launcher artwork, and the buttons that save and start the game or leave.
#pragma once

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <functional>

#include "ModeTable.h"
#include "conDesktop.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

namespace launcher {

inline constexpr const char* kLauncherTitle = "Velmora Games Launcher";
inline constexpr const char* kLauncherPicture = "launcher.png";

// What the window needs from the outside world; tests pass their own.
struct TLauncherEnv {
    QString LauncherDir;              // the game folder (picture, shipped config.ini), ending in '/'
    const TDisplaySystem* Display;    // where the display modes come from
    std::function<void(const QString& launcherDir)> StartGame;
    // The player's own settings folder when it is not the game folder (an
    // installed game, or a folder the player cannot write to): config.ini is
    // read from it first and saved into it. Empty: LauncherDir.
    QString ConfigDir = {};
    // Tells the player that the settings were not saved; empty: an error box.
    std::function<void(const std::string& text)> ShowProblem = {};
};

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(TLauncherEnv env, QWidget* parent = nullptr);

    const QString& LauncherDir() const { return env_.LauncherDir; }
    const TModeList& ModeTable() const { return modes_; }
    // True when launcher.png was found and shapes the window.
    bool HasPicture() const { return hasPicture_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void FormCreate();
    void LoadPicture();
    void UpdateLabels();
    void StartClick();
    // Where config.ini is read from, and where it is saved.
    QString ConfigToRead() const;
    QString ConfigToWrite() const;
    // Captions in the language chosen in the language box.
    void ApplyLanguage();

    TLauncherEnv env_;
    TModeList modes_;
    bool hasPicture_ = false;
    QPoint dragFrom_;

    QLabel* image_ = nullptr;
    QPushButton* btnStart_ = nullptr;
    QPushButton* btnExit_ = nullptr;
    QComboBox* comboResolution_ = nullptr;
    QComboBox* comboRenderScale_ = nullptr;
    QRadioButton* radioHigh_ = nullptr;
    QRadioButton* radioMedium_ = nullptr;
    QRadioButton* radioLow_ = nullptr;
    QSlider* trackBrightness_ = nullptr;
    QSlider* trackSfx_ = nullptr;
    QSlider* trackMusic_ = nullptr;
    QSlider* trackMouse_ = nullptr;
    QLabel* labelBrightness_ = nullptr;
    QLabel* labelSfx_ = nullptr;
    QLabel* labelMusic_ = nullptr;
    QLabel* labelMouse_ = nullptr;
    QGroupBox* groupResolution_ = nullptr;
    QGroupBox* groupDetail_ = nullptr;
    QGroupBox* groupBrightness_ = nullptr;
    QGroupBox* groupSfx_ = nullptr;
    QGroupBox* groupMusic_ = nullptr;
    QGroupBox* groupMouse_ = nullptr;
    QGroupBox* groupWindow_ = nullptr;
    QCheckBox* checkFullScreen_ = nullptr;
    QComboBox* comboLanguage_ = nullptr;
};

// The launcher's captions in one language ("pl" or "en").
struct TLauncherTexts {
    const char* Start;
    const char* Exit;
    const char* Resolution;
    const char* Detail;
    const char* High;
    const char* Medium;
    const char* Low;
    const char* Brightness;
    const char* Sfx;
    const char* Music;
    const char* Mouse;
    const char* Window;
    const char* FullScreen;
    const char* RenderScaleTip;
    // Said round the reason when the settings cannot be saved.
    const char* NotSavedBefore;
    const char* NotSavedAfter;
    const char* ErrorCaption;
};
const TLauncherTexts& LauncherTexts(const std::string& lang);

// Tahoma 8 pt when the system has it, else the nearest sans font at that
// pixel height (11 px).
QFont LauncherFont();

// The window's shape: every pixel of the picture that is not pure lime.
QRegion ShapeFromPicture(const QImage& picture);

// The artwork drawn in code when launcher.png is missing: a rounded panel on lime.
QImage FallbackPicture();

}  // namespace launcher
