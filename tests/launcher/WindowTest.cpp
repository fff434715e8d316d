/*
 * Drives the launcher window TForm1 through child widgets found by object name. It checks layout,
 * captions in the chosen language, and how config.ini is read into sliders, radios and combos and
 * written back when Start is clicked. It also covers the player's own settings folder, failures to
 * save, the window mask cut from the launcher picture, and dragging. The fixture builds each form
 * from a TLauncherEnv holding a temporary game folder, a fixed display and two callbacks, which
 * record game starts in started_ and problem texts in problems_; no game ever runs. The second
 * ScopedEnv controls locale variables for the language test.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <optional>
#include <string>

#include "conDesktop.h"
#include "launchermain.h"

namespace launcher {
namespace {

class LauncherWindow : public testing::Test {
protected:
    // Every test writes into dir_, so an unusable temporary folder ends the test here.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // The trailing slash matters: the start callback's folder is compared with Folder() as a
    // string.
    QString Folder() const { return dir_.path() + "/"; }

    // An ASSERT in a void helper only returns from the helper; the test itself goes on.
    void WriteConfig(const QByteArray& text) {
        QFile f(Folder() + "config.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray ReadConfig() const {
        QFile f(Folder() + "config.ini");
        // A missing or unreadable file reads as an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A picture with a lime band across the top and a lime corner.
    void WritePicture() {
        // 480x297 is larger than the 477x289 window. Lime fills the top 10 rows and the block from
        // (440, 250) to the bottom-right corner, which the mask test later probes.
        QImage img(480, 297, QImage::Format_RGB32);
        img.fill(qRgb(200, 120, 40));
        QPainter p(&img);
        p.fillRect(0, 0, 480, 10, QColor(0, 255, 0));
        p.fillRect(440, 250, 40, 47, QColor(0, 255, 0));
        p.end();
        ASSERT_TRUE(img.save(Folder() + "launcher.png"));
    }

    // configDir: the player's own settings folder of an installed game.
    std::unique_ptr<TForm1> Open(const QString& configDir = {}) {
        // The fields, in order: game folder, display, start callback recording the folder,
        // player's config folder (empty means the game folder), and problem callback.
        auto form = std::make_unique<TForm1>(TLauncherEnv{
            Folder(), &display_, [this](const QString& dir) { started_.push_back(dir); },
            configDir, [this](const std::string& text) { problems_.push_back(text); }});
        form->show();
        // Waits until the window is exposed, so geometry and mask are final before the tests read
        // them.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    template <class T>
    static T* Child(const TForm1& form, const char* name) {
        // findChild searches all descendants by objectName. A missing widget fails the test with
        // its name; callers that must dereference it check with ASSERT_NE.
        T* w = form.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    QTemporaryDir dir_;
    // Five 32-bit modes with a 1280x1024 desktop at 60 Hz. The 75 Hz 1280x1024 is filtered out, so
    // the combo shows four entries, and the desktop size is entry 1.
    TFixedDisplay display_{{{32, 1024, 768, 60}, {32, 1280, 1024, 60}, {32, 1920, 1080, 60},
                            {32, 1280, 1024, 75}, {32, 1680, 1050, 60}},
                           {32, 1280, 1024, 60}};
    std::vector<QString> started_;
    std::vector<std::string> problems_;
};

TEST_F(LauncherWindow, ShowsEveryControlAtItsPlace) {
    // lang=pl fixes the captions to Polish whatever the locale.
    WriteConfig("[setup]\nlang=pl\n");
    WritePicture();
    auto form = Open();
    EXPECT_EQ(form->windowTitle(), "Velmora Games Launcher");
    EXPECT_EQ(form->size(), QSize(477, 289));
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form->HasPicture());

    struct Expect {
        const char* name;
        QRect rect;
        const char* caption;
    } groups[] = {
        {"GroupResolution", {11, 138, 244, 46}, "Rozdzielczość ekranu"},
        {"GroupDetail", {261, 138, 206, 46}, "Detale grafiki"},
        {"GroupBrightness", {357, 188, 110, 58}, "Jasność ekranu"},
        {"GroupSfx", {11, 188, 110, 58}, "Gł.efektów (%)"},
        {"GroupMusic", {125, 188, 110, 58}, "Gł. muzyki (%)"},
        {"GroupMouse", {241, 188, 110, 58}, "Czułość myszki"},
    };
    for (const Expect& e : groups) {
        auto* g = Child<QGroupBox>(*form, e.name);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->geometry(), e.rect) << e.name;
        EXPECT_EQ(g->title(), QString::fromUtf8(e.caption)) << e.name;
    }
    // These four groups get an opaque light-grey fill; the sound groups do not.
    for (const char* tinted : {"GroupResolution", "GroupDetail", "GroupBrightness", "GroupMouse"}) {
        auto* g = Child<QGroupBox>(*form, tinted);
        EXPECT_TRUE(g->autoFillBackground()) << tinted;
        EXPECT_EQ(g->palette().color(QPalette::Window), QColor(0xEF, 0xEF, 0xEF)) << tinted;
    }
    // The mouse group exists and is filled from config, but it is not shown.
    EXPECT_FALSE(Child<QGroupBox>(*form, "GroupMouse")->isVisible());
    EXPECT_TRUE(Child<QGroupBox>(*form, "GroupSfx")->isVisible());

    auto* start = Child<QPushButton>(*form, "ButtonStart");
    auto* exitButton = Child<QPushButton>(*form, "ButtonExit");
    EXPECT_EQ(start->geometry(), QRect(11, 252, 300, 25));
    EXPECT_EQ(start->text(), QString::fromUtf8("Uruchom grę"));
    EXPECT_TRUE(start->font().bold());
    EXPECT_EQ(exitButton->geometry(), QRect(317, 252, 150, 25));
    EXPECT_EQ(exitButton->text(), QString::fromUtf8("Wyjście"));
    EXPECT_EQ(Child<QComboBox>(*form, "ComboResolution")->geometry(), QRect(14, 17, 150, 21));
    EXPECT_EQ(Child<QComboBox>(*form, "ComboRenderScale")->geometry(), QRect(168, 17, 66, 21));
    EXPECT_EQ(Child<QSlider>(*form, "TrackBrightness")->geometry(), QRect(3, 20, 78, 29));
    EXPECT_EQ(Child<QSlider>(*form, "TrackSfx")->geometry(), QRect(3, 20, 78, 32));
    EXPECT_EQ(Child<QLabel>(*form, "LabelBrightness")->pos(), QPoint(87, 24));
    EXPECT_EQ(Child<QLabel>(*form, "LabelSfx")->pos(), QPoint(82, 24));
    EXPECT_EQ(Child<QRadioButton>(*form, "RadioMedium")->pos(), QPoint(85, 18));
    EXPECT_EQ(Child<QRadioButton>(*form, "RadioMedium")->text(), QString::fromUtf8("Średnie"));

    // None of these controls takes keyboard focus.
    for (QWidget* w : std::initializer_list<QWidget*>{
             start, exitButton, Child<QComboBox>(*form, "ComboResolution"),
             Child<QComboBox>(*form, "ComboRenderScale"),
             Child<QSlider>(*form, "TrackBrightness"), Child<QSlider>(*form, "TrackSfx"),
             Child<QSlider>(*form, "TrackMusic"), Child<QSlider>(*form, "TrackMouse")})
        EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << w->objectName().toStdString();

    // Lime is cut out of the window, everything else belongs to it.
    const QRegion shape = form->mask();
    // (100, 5) lies in the lime top band and (460, 270) in the lime corner, so both are cut out.
    // (430, 270) is just left of the corner's x = 440 and stays inside.
    EXPECT_FALSE(shape.contains(QPoint(100, 5)));
    EXPECT_FALSE(shape.contains(QPoint(460, 270)));
    EXPECT_TRUE(shape.contains(QPoint(100, 50)));
    EXPECT_TRUE(shape.contains(QPoint(430, 270)));
}

TEST_F(LauncherWindow, ReadsTheConfigIntoControlsAndLabels) {
    // Config values become slider steps: gamma 1.23 × 10 gives 12, labelled "1.2". vol_sfx 0.25 ×
    // 10 = 2.5 ends as 2, labelled 2 × 10 = "20", and music 0.7 gives 7, labelled "70". mouse_sens
    // 9 shows as 5, render_scale 0.75 selects index 2, and gfx_detail 2 checks Medium.
    WriteConfig("[setup]\ngamma=1.23\nvol_sfx=0.25\nvol_music=0.7\ngfx_detail=2\nmouse_sens=9\n"
                "res_x=1280\nres_y=1024\nrender_scale=0.75\n");
    auto form = Open();
    EXPECT_EQ(Child<QComboBox>(*form, "ComboRenderScale")->currentIndex(), 2);
    EXPECT_EQ(Child<QSlider>(*form, "TrackBrightness")->value(), 12);
    EXPECT_EQ(Child<QLabel>(*form, "LabelBrightness")->text(), "1.2");
    EXPECT_EQ(Child<QSlider>(*form, "TrackSfx")->value(), 2);
    EXPECT_EQ(Child<QLabel>(*form, "LabelSfx")->text(), "20");
    EXPECT_EQ(Child<QSlider>(*form, "TrackMusic")->value(), 7);
    EXPECT_EQ(Child<QLabel>(*form, "LabelMusic")->text(), "70");
    EXPECT_EQ(Child<QSlider>(*form, "TrackMouse")->value(), 5);
    EXPECT_TRUE(Child<QRadioButton>(*form, "RadioMedium")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(*form, "RadioHigh")->isChecked());

    auto* combo = Child<QComboBox>(*form, "ComboResolution");
    ASSERT_EQ(combo->count(), 4);  // the second 1280x1024 runs at 75 Hz
    EXPECT_EQ(combo->itemText(0), "1024 x 768 32 bit ");
    EXPECT_EQ(combo->itemText(2), "1920 x 1080 32 bit ");
    EXPECT_EQ(combo->itemText(3), "1680 x 1050 32 bit ");
    // The saved 1280x1024 is the second offered entry.
    EXPECT_EQ(combo->currentIndex(), 1);

    // Labels follow their sliders.
    Child<QSlider>(*form, "TrackBrightness")->setValue(15);
    EXPECT_EQ(Child<QLabel>(*form, "LabelBrightness")->text(), "1.5");
    // Music at step 0 shows "0".
    Child<QSlider>(*form, "TrackMusic")->setValue(0);
    EXPECT_EQ(Child<QLabel>(*form, "LabelMusic")->text(), "0");
    Child<QSlider>(*form, "TrackMouse")->setValue(3);
    EXPECT_EQ(Child<QLabel>(*form, "LabelMouse")->text(), "3");
}

// With no config, detail is High, brightness step 10 shows "1", sound shows "100", and the
// desktop's 1280x1024 is preselected.
TEST_F(LauncherWindow, NoConfigGivesDefaultsAndTheDesktopResolution) {
    auto form = Open();
    EXPECT_FALSE(form->HasPicture());  // plain background drawn in code
    EXPECT_FALSE(form->mask().isEmpty());
    EXPECT_TRUE(Child<QRadioButton>(*form, "RadioHigh")->isChecked());
    EXPECT_EQ(Child<QSlider>(*form, "TrackBrightness")->value(), 10);
    EXPECT_EQ(Child<QLabel>(*form, "LabelBrightness")->text(), "1");
    EXPECT_EQ(Child<QLabel>(*form, "LabelSfx")->text(), "100");
    EXPECT_EQ(Child<QComboBox>(*form, "ComboResolution")->currentIndex(), 1);  // 1280 x 1024
}

TEST_F(LauncherWindow, DamagedOrTooSmallPictureFallsBackToThePlainBackground) {
    QFile damaged(Folder() + "launcher.png");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // A PNG signature followed by junk, so decoding fails.
    damaged.write("\x89PNG\r\n\x1a\n not really");
    damaged.close();
    EXPECT_FALSE(Open()->HasPicture());

    // A valid picture smaller than the window is rejected as well, and the plain background's mask
    // still covers the control area.
    QImage small(200, 100, QImage::Format_RGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(Folder() + "launcher.png"));
    auto form = Open();
    EXPECT_FALSE(form->HasPicture());
    EXPECT_TRUE(form->mask().contains(QPoint(400, 270)));  // the controls stay inside the shape
}

TEST_F(LauncherWindow, StartButtonSavesMinimisesAndStartsTheGame) {
    // gfx_detail=5 matches no radio, so none is checked, and the unoffered 800x600 leaves index 0
    // (1024x768) selected.
    WriteConfig("; keep me\n[setup]\ngfx_detail=5\ngamma=1.23\nvol_sfx=0.25\nfull_screen=1\n"
                "res_x=800\nres_y=600\nintro=0\nlang=pl\n\n[extra]\nlang=en\n");
    auto form = Open();
    for (const char* r : {"RadioHigh", "RadioMedium", "RadioLow"})
        EXPECT_FALSE(Child<QRadioButton>(*form, r)->isChecked()) << r;
    EXPECT_EQ(Child<QComboBox>(*form, "ComboResolution")->currentIndex(), 0);  // 800x600 not offered

    QTest::mouseClick(Child<QPushButton>(*form, "ButtonStart"), Qt::LeftButton);
    // The comment line and the [extra] section come through unchanged. Existing keys are rewritten
    // in place with values cut to slider steps (1.23 to 1.2, 0.25 to 0.2), and the resolution
    // comes from entry 0. gfx_detail keeps 5 because no radio was chosen. Missing keys are
    // appended at the end of [setup], before its blank line.
    EXPECT_EQ(ReadConfig(),
              "; keep me\n[setup]\ngfx_detail=5\ngamma=1.2\nvol_sfx=0.2\nfull_screen=1\n"
              "res_x=1024\nres_y=768\nintro=0\nlang=pl\nmouse_sens=1\nvol_music=1\n"
              "render_scale=auto\n\n"
              "[extra]\nlang=en\n");
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0], Folder());
    EXPECT_TRUE(form->isMinimized());

    // Choosing a detail level and a resolution is saved the next time.
    QTest::mouseClick(Child<QRadioButton>(*form, "RadioLow"), Qt::LeftButton);
    // Entry 3 of the four is 1680x1050; render scale entry 3 saves as 0.5, against 0.75 for entry
    // 2.
    Child<QComboBox>(*form, "ComboResolution")->setCurrentIndex(3);
    Child<QComboBox>(*form, "ComboRenderScale")->setCurrentIndex(3);
    QTest::mouseClick(Child<QPushButton>(*form, "ButtonStart"), Qt::LeftButton);
    const QByteArray saved = ReadConfig();
    EXPECT_TRUE(saved.contains("\nrender_scale=0.5\n"));
    EXPECT_TRUE(saved.contains("\ngfx_detail=1\n"));
    EXPECT_TRUE(saved.contains("\nres_x=1680\nres_y=1050\n"));
    EXPECT_EQ(started_.size(), 2u);
}

TEST_F(LauncherWindow, AnInstalledGameKeepsThePlayersSettingsInTheirOwnFolder) {
    const QByteArray shipped = "[setup]\ngamma=1.3\nlog=1\nintro=1\n";
    WriteConfig(shipped);
    // The player's folder does not exist yet; saving has to create it.
    const QString own = Folder() + "home/.config/tamblewick/";
    {
        auto form = Open(own);
        // With no config of its own in that folder, the form reads the shipped file.
        EXPECT_EQ(Child<QSlider>(*form, "TrackBrightness")->value(), 13) << "the shipped settings";
        Child<QSlider>(*form, "TrackBrightness")->setValue(15);
        QTest::mouseClick(Child<QPushButton>(*form, "ButtonStart"), Qt::LeftButton);
        EXPECT_EQ(started_.size(), 1u);
        EXPECT_TRUE(problems_.empty());
    }
    QFile saved(own + "config.ini");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << "the start button writes the player's config.ini";
    const QByteArray text = saved.readAll();
    // The player's file starts as a copy of the shipped keys, carrying the new gamma.
    EXPECT_TRUE(text.startsWith("[setup]\ngamma=1.5\nlog=1\nintro=1\n")) << text.toStdString();
    EXPECT_EQ(ReadConfig(), shipped) << "the shipped file is never written";
    EXPECT_EQ(QFile::permissions(own) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions()) << "a new settings folder is the player's alone";

    // The next start shows the player's own values.
    auto again = Open(own);
    EXPECT_EQ(Child<QSlider>(*again, "TrackBrightness")->value(), 15);
}

TEST_F(LauncherWindow, SettingsThatCannotBeSavedAreToldAndTheGameIsNotStarted) {
    // A plain file named home blocks creating home/.config/... on the first pass. The second pass
    // writes to the game folder, where config.ini is made a folder.
    QFile blocker(Folder() + "home");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));   // a file where the folder would go
    blocker.close();
    for (const QString& own : {Folder() + "home/.config/tamblewick/", Folder()}) {
        if (own == Folder()) {
            // A config.ini that is a folder cannot be replaced either.
            ASSERT_TRUE(QDir().mkpath(Folder() + "config.ini"));
        }
        problems_.clear();
        // An empty configDir makes the form write the game folder's own config.ini.
        auto form = Open(own == Folder() ? QString() : own);
        QTest::mouseClick(Child<QPushButton>(*form, "ButtonStart"), Qt::LeftButton);
        ASSERT_EQ(problems_.size(), 1u) << own.toStdString();
        EXPECT_NE(problems_[0].find("not started"), std::string::npos) << problems_[0];
        EXPECT_TRUE(started_.empty()) << "no game starts as if the settings were saved";
        EXPECT_FALSE(form->isMinimized()) << "the launcher stays for another try";
        // Told in the language chosen in the box.
        auto* language = Child<QComboBox>(*form, "ComboLanguage");
        // Selects the entry whose item data is "pl", so the next failure text must be Polish.
        language->setCurrentIndex(language->findData(QStringLiteral("pl")));
        QTest::mouseClick(Child<QPushButton>(*form, "ButtonStart"), Qt::LeftButton);
        ASSERT_EQ(problems_.size(), 2u);
        EXPECT_NE(problems_[1].find("nie została uruchomiona"), std::string::npos) << problems_[1];
    }
}

// Environment variables for the length of one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The getenv result is copied into a string, because the setenv or unsetenv that follows
        // may invalidate it.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // Puts back the old value, or unsets the variable if it had none.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Without lang in config.ini the launcher speaks the system's language and
// saves it; the language box and the check box are saved as chosen.
TEST_F(LauncherWindow, LanguageFollowsTheLocaleAndTheChoicesAreSaved) {
    // LC_ALL and LC_MESSAGES take precedence over LANG, so both are cleared to let LANG decide.
    const ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr);
    struct Case {
        const char* lang;
        const char* start;
        const char* group;
        const char* check;
        const char* saved;
    } cases[] = {
        {"en_US.UTF-8", "Start the game", "Screen resolution", "Full screen", "lang=en"},
        {"pl_PL.UTF-8", "Uruchom grę", "Rozdzielczość ekranu", "Pełny ekran", "lang=pl"},
    };
    for (const Case& c : cases) {
        const ScopedEnv lang("LANG", c.lang);
        // The config has no lang key, so the locale picks the language, and that language must
        // then be saved.
        WriteConfig("[setup]\nfull_screen=1\n");
        auto form = Open();
        EXPECT_EQ(Child<QPushButton>(*form, "ButtonStart")->text(), QString::fromUtf8(c.start));
        EXPECT_EQ(Child<QGroupBox>(*form, "GroupResolution")->title(), QString::fromUtf8(c.group));
        auto* check = Child<QCheckBox>(*form, "CheckFullScreen");
        EXPECT_EQ(check->text(), QString::fromUtf8(c.check));
        EXPECT_TRUE(check->isChecked());
        QTest::mouseClick(Child<QPushButton>(*form, "ButtonStart"), Qt::LeftButton);
        const QByteArray saved = ReadConfig();
        EXPECT_TRUE(saved.contains(QByteArray("\n") + c.saved + "\n")) << c.lang << saved.data();
        EXPECT_TRUE(saved.contains("\nfull_screen=1\n")) << c.lang;
    }

    // Unchecking the box asks for a window; English chosen in the box turns
    // the window's own texts at once and is saved.
    const ScopedEnv lang("LANG", "pl_PL.UTF-8");
    auto form = Open();
    auto* check = Child<QCheckBox>(*form, "CheckFullScreen");
    // Clicks near the left edge at mid-height, where the check box's indicator sits.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
    EXPECT_FALSE(check->isChecked());
    // Entry 1 is English; the captions switch at once, before anything is saved.
    Child<QComboBox>(*form, "ComboLanguage")->setCurrentIndex(1);
    EXPECT_EQ(Child<QPushButton>(*form, "ButtonExit")->text(), "Exit");
    EXPECT_EQ(Child<QRadioButton>(*form, "RadioMedium")->text(), "Medium");
    QTest::mouseClick(Child<QPushButton>(*form, "ButtonStart"), Qt::LeftButton);
    const QByteArray saved = ReadConfig();
    EXPECT_TRUE(saved.contains("\nfull_screen=0\n")) << saved.data();
    EXPECT_TRUE(saved.contains("\nlang=en\n")) << saved.data();
}

TEST_F(LauncherWindow, ExitButtonClosesWithoutSavingOrStarting) {
    auto form = Open();
    // Exit hides the window without calling the start callback or writing config.ini.
    QTest::mouseClick(Child<QPushButton>(*form, "ButtonExit"), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(started_.empty());
    EXPECT_FALSE(QFile::exists(Folder() + "config.ini"));
}

TEST_F(LauncherWindow, DraggingThePictureMovesTheWindow) {
    WritePicture();
    auto form = Open();
    auto* image = Child<QLabel>(*form, "Image1");
    const QPoint before = form->pos();
    // Press at (100, 50), move to (130, 70) with the left button held, then release: the window
    // should move by the same (30, 20). The move event is built by hand so it carries the held
    // left button in its button state.
    QTest::mousePress(image, Qt::LeftButton, {}, QPoint(100, 50));
    QMouseEvent move(QEvent::MouseMove, QPointF(130, 70), image->mapToGlobal(QPointF(130, 70)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(image, &move);
    QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(130, 70));
    EXPECT_EQ(form->pos(), before + QPoint(30, 20));
}

}  // namespace
}  // namespace launcher
