// What the game program tells the player when it cannot start: run as a real
// process, as a player starts it.
#include "TestGame.h"
#include "base/platform/NamedMutex.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace grumlet {
namespace {

namespace fs = std::filesystem;

int RunCommand(const std::string& command, std::string& output) {
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 256> buf{};
    while (std::fgets(buf.data(), buf.size(), pipe)) output += buf.data();
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveProgram(const std::string& name) {
    std::string ignored;
    return RunCommand("command -v " + name, ignored) == 0;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

TEST(Messages, WindowThatCannotBeMadeIsReportedWithItsReason) {
    const char* dist = std::getenv("GRUMLET_DIST");
    if (!dist) GTEST_SKIP() << "GRUMLET_DIST not set";
    // In the language of the player's settings.
    const std::pair<const char*, const char*> languages[] = {
        {"en", "The game window could not be opened: Could not load EGL library"},
        {"pl", "Nie można otworzyć okna gry: Could not load EGL library"}};
    for (const auto& [lang, expected] : languages) {
        // A game folder of its own: the game reads config.ini beside itself.
        test::TempDir folder;
        fs::copy_file(fs::path(dist) / "grumlet", fs::path(folder.str()) / "grumlet");
        folder.Write("config.ini", std::string("[setup]\nres_x=800\nres_y=600\nfull_screen=0\nlang=") +
                                       lang + "\n");
        // An unusable size from the settings falls back to 800 x 600, so the
        // window is made to fail by a GL library that cannot be loaded.
        std::string output;
        const int code =
            RunCommand("XDG_RUNTIME_DIR=" + Quoted(folder.str()) +
                           " SDL_VIDEODRIVER=offscreen SDL_VIDEO_EGL_DRIVER=/nonexistent/libEGL.so"
                           " ALSOFT_DRIVERS=null " +
                           Quoted(folder.str() + "grumlet"),
                       output);
        EXPECT_EQ(code, 2) << output;
        EXPECT_NE(output.find(expected), std::string::npos) << output;
        EXPECT_EQ(output.find("graphical session"), std::string::npos)
            << "a display is there; only the window failed\n"
            << output;
    }
}

TEST(Messages, RunningAlreadyBoxAppearsOnAnX11Display) {
    const char* dist = std::getenv("GRUMLET_DIST");
    if (!dist) GTEST_SKIP() << "GRUMLET_DIST not set";
    if (!HaveProgram("xvfb-run") || !HaveProgram("xwininfo"))
        GTEST_SKIP() << "needs xvfb-run and xwininfo";
    test::TempDir runtime;
    const char* oldRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntime = oldRuntime ? oldRuntime : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.str().c_str(), 1);
    NamedMutex running;   // stands for the first copy of the game
    ASSERT_EQ(running.Acquire("VelmoraGame_Mutex_Name"), NamedMutex::Result::Acquired);

    // On a fresh X server: start the second copy, wait for its box, keep a
    // picture of the screen, then end it as a window manager would.
    const std::string shot = runtime.str() + "running_already.png";
    runtime.Write("box.sh",
                  "env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY \"$1\" & pid=$!\n"
                  "for i in $(seq 1 600); do\n"
                  "  xwininfo -name Error 2>/dev/null | grep -q IsViewable && break\n"
                  "  sleep 0.1\n"
                  "done\n"
                  "sleep 0.5\n"
                  "xwininfo -root -tree | grep '\"Error\"'\n"
                  "if command -v import >/dev/null; then\n"
                  "  import -window root \"$2\"\n"
                  "  echo \"brightness=$(convert \"$2\" -format '%[fx:mean]' info:)\"\n"
                  "fi\n"
                  "kill -0 $pid && echo still-waiting\n"
                  "kill $pid; sleep 1; kill -9 $pid 2>/dev/null; wait $pid\n");
    std::string output;
    RunCommand("xvfb-run -a -s '-screen 0 800x600x24' sh " + Quoted(runtime.str() + "box.sh") +
                   " " + Quoted(std::string(dist) + "/grumlet") + " " + Quoted(shot),
               output);
    if (oldRuntime)
        ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_NE(output.find("\"Error\""), std::string::npos) << "no box on the display\n" << output;
    EXPECT_NE(output.find("still-waiting"), std::string::npos)
        << "the box waits for the player\n"
        << output;
    EXPECT_NE(output.find("This game is running already!"), std::string::npos) << output;
    // The box is drawn: a light box on the black screen of a bare X server.
    if (const size_t at = output.find("brightness="); at != std::string::npos) {
        EXPECT_GT(std::atof(output.c_str() + at + 11), 0.02) << output;
    }
    if (const char* keep = std::getenv("GRUMLET_KEEP_SHOTS"); keep && fs::exists(shot))
        fs::copy_file(shot, fs::path(keep) / "running_already.png",
                      fs::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace grumlet
