// The real program, started as a user starts it, on emulated devices: buttons pressed on the
// mouse, unplugging and plugging it, a second copy, another product beside it, and the exit path.
// Waiting is bounded polling of the program's log (the program runs in real time).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <string>
#include <thread>

#include "sim/SimControl.h"

namespace {

constexpr int kWaitMs = 6000;  // the arrival handler alone waits a second before it looks

QString Binary() { return QStringLiteral(TARSEL_BINARY_DIR "/bin/tarsel"); }

// A program folder copied from the demo (or another product's cfg.ini over it), with Debug=1 so
// that the log goes to standard error, and the device status button placed.
QString MakeProgramFolder(const QString& root, const QString& name, const QString& productCfg = {}) {
    const QString dst = root + "/" + name;
    QDir().mkpath(dst + "/skins");
    const QString src = QStringLiteral(TARSEL_SOURCE_DIR "/data");
    for (const QString& f : QDir(src).entryList(QDir::Files)) QFile::copy(src + "/" + f, dst + "/" + f);
    for (const QString& f : QDir(src + "/skins").entryList(QDir::Files))
        QFile::copy(src + "/skins/" + f, dst + "/skins/" + f);
    QDir().mkpath(dst + "/skins/mouse");
    for (const QString& f : QDir(src + "/skins/mouse").entryList(QDir::Files))
        QFile::copy(src + "/skins/mouse/" + f, dst + "/skins/mouse/" + f);
    for (const QString& lang : QDir(src + "/Text").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDir().mkpath(dst + "/Text/" + lang);
        QFile::copy(src + "/Text/" + lang + "/text.xml", dst + "/Text/" + lang + "/text.xml");
    }
    QFile in(productCfg.isEmpty() ? src + "/cfg.ini" : productCfg);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QString cfg = QString::fromUtf8(in.readAll());
    cfg.replace(QRegularExpression("(?m)^Debug=.*$"), "Debug=1");
    cfg.replace(QRegularExpression("(?m)^rcDevStatusBtn=.*$"), "rcDevStatusBtn=560,769,760,796");
    QFile out(dst + "/cfg.ini");
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(cfg.toUtf8());
    return dst;
}

class Tarsel {
  public:
    Tarsel(const QString& root, const QString& name, const QString& prog, const QString& simDir,
           const QString& dataDir, QStringList extra = {}) {
        m_log = root + "/" + name + ".log";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", root + "/run");  // the instance socket of these copies only
        QDir().mkpath(root + "/run");
        m_proc.setProcessEnvironment(env);
        m_proc.setStandardErrorFile(m_log);
        m_proc.setStandardOutputFile(root + "/" + name + ".out");
        QStringList args{"--program-dir", prog, "--sim=" + simDir, "--data-dir=" + dataDir};
        args += extra;
        m_proc.start(Binary(), args);
        m_proc.waitForStarted(kWaitMs);
    }
    ~Tarsel() {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill();
            m_proc.waitForFinished(kWaitMs);
        }
    }
    std::string Log() const {
        QFile f(m_log);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll().toStdString();
    }
    // Polls the log until `text` appears `count` times.
    bool WaitFor(const std::string& text, int count = 1, int ms = kWaitMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            if (Count(text) >= count) return true;
            if (m_proc.state() == QProcess::NotRunning && Count(text) < count) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        return Count(text) >= count;
    }
    int Count(const std::string& text) const {
        const std::string log = Log();
        int n = 0;
        for (size_t p = log.find(text); p != std::string::npos; p = log.find(text, p + 1)) ++n;
        return n;
    }
    bool WaitEnd(int ms = kWaitMs) { return m_proc.waitForFinished(ms); }
    int ExitCode() const { return m_proc.exitCode(); }
    bool Running() const { return m_proc.state() == QProcess::Running; }
    void Terminate() { m_proc.terminate(); }

  private:
    QProcess m_proc;
    QString m_log;
};

bool Control(const QString& simDir, std::vector<std::string> args) {
    std::string reply;
    bool connected = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    // The control channel opens while the program starts.
    while (std::chrono::steady_clock::now() < end) {
        const bool ok = tarsel::sim::SendSimControl(simDir.toStdString() + "/", args, &reply, &connected);
        if (connected) return ok;
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    return false;
}

class TarselE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(Binary())) << "build the tarsel target first";
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path();
    }
    QTemporaryDir tmp;
    QString root;
};

TEST_F(TarselE2e, MouseButtonsUnplugAndPlugReachTheWindow) {
    const QString prog = MakeProgramFolder(root, "prog");
    Tarsel t(root, "first", prog, root + "/sim", root + "/data");
    ASSERT_TRUE(t.WaitFor("SyncMode: g_nCurMode")) << t.Log();
    EXPECT_TRUE(t.WaitFor("Device status: connected")) << t.Log();
    EXPECT_TRUE(t.WaitFor("Profiles: 0 loaded, 3 made")) << t.Log();

    // A DPI button on the mouse: the listener's report becomes the popup text.
    ASSERT_TRUE(Control(root + "/sim", {"press", "dpi-up"}));
    ASSERT_TRUE(t.WaitFor("Popup: DPI-")) << t.Log();
    EXPECT_TRUE(t.WaitFor("OnDeviceBehavior  Buffer=")) << t.Log();

    // The mode button: the window follows the device's mode.
    ASSERT_TRUE(Control(root + "/sim", {"press", "mode"}));
    EXPECT_TRUE(t.WaitFor("SwitchMode to 1")) << t.Log();

    // Unplugged: handles dropped, status button says so; plugged again: found anew.
    ASSERT_TRUE(Control(root + "/sim", {"unplug"}));
    EXPECT_TRUE(t.WaitFor("Device MS OUT")) << t.Log();
    EXPECT_TRUE(t.WaitFor("Device status: not connected")) << t.Log();
    EXPECT_TRUE(t.Running());
    ASSERT_TRUE(Control(root + "/sim", {"plug"}));
    EXPECT_TRUE(t.WaitFor("Device MS IN")) << t.Log();
    EXPECT_TRUE(t.WaitFor("Device status: connected", 2)) << t.Log();

    // The re-discovered mouse reports again.
    ASSERT_TRUE(Control(root + "/sim", {"press", "dpi-down"}));
    EXPECT_TRUE(t.WaitFor("Popup: DPI-", 2)) << t.Log();

    // Ending the program takes the exit path: the profile store is saved.
    t.Terminate();
    ASSERT_TRUE(t.WaitEnd()) << t.Log();
    EXPECT_NE(t.Log().find("DestroyWindow END"), std::string::npos);
    EXPECT_NE(t.Log().find("Driver exit"), std::string::npos);
    EXPECT_TRUE(QFile::exists(root + "/data/TarselDemo/pro.dct"));
}

TEST_F(TarselE2e, SecondCopyShowsTheFirstAndEndsAnotherProductRunsBeside) {
    const QString prog = MakeProgramFolder(root, "prog");
    Tarsel first(root, "first", prog, root + "/sim", root + "/data");
    ASSERT_TRUE(first.WaitFor("OnConfig hWnd=")) << first.Log();

    Tarsel second(root, "second", prog, root + "/sim2", root + "/data");
    ASSERT_TRUE(second.WaitEnd()) << second.Log();
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_NE(second.Log().find("ALREADY_EXISTS, hWnd=1"), std::string::npos) << second.Log();
    EXPECT_TRUE(first.WaitFor("OnConfig hWnd=", 2)) << first.Log();  // shown again on request
    EXPECT_TRUE(first.Running());

    // A copy for the same mouse whose title differs finds no window to show and still ends.
    const QString titled = MakeProgramFolder(root, "titled");
    {
        QFile f(titled + "/cfg.ini");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString cfg = QString::fromUtf8(f.readAll());
        f.close();
        cfg.replace(QRegularExpression("(?m)^Title=.*$"), "Title=Another Title");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(cfg.toUtf8());
    }
    Tarsel third(root, "third", titled, root + "/sim3", root + "/data");
    ASSERT_TRUE(third.WaitEnd()) << third.Log();
    EXPECT_NE(third.Log().find("ALREADY_EXISTS, hWnd=0"), std::string::npos) << third.Log();
    EXPECT_EQ(first.Count("OnConfig hWnd="), 2);

    const QString type4 = MakeProgramFolder(
        root, "type4", QStringLiteral(TARSEL_SOURCE_DIR "/data/products/vesk-type4/cfg.ini"));
    Tarsel other(root, "other", type4, root + "/sim4", root + "/data4");
    ASSERT_TRUE(other.WaitFor("SyncMode: g_nCurMode")) << other.Log();
    EXPECT_EQ(other.Log().find("ALREADY_EXISTS"), std::string::npos);
    EXPECT_TRUE(other.Running());
    EXPECT_TRUE(first.Running());

    // The type-4 mouse reports its DPI button in the other report layout.
    ASSERT_TRUE(Control(root + "/sim4", {"press", "dpi-up"}));
    EXPECT_TRUE(other.WaitFor("Popup: DPI-")) << other.Log();
}

// tarselctl on the same emulators and user data as the window ran on.
std::string Tarselctl(const QString& root, const QString& prog, const QStringList& args, int* status) {
    QProcess p;
    p.start(
        QStringLiteral(TARSEL_BINARY_DIR "/bin/tarselctl"),
        QStringList{"--program-dir", prog, "--sim=" + root + "/sim", "--data-dir", root + "/data"} + args);
    p.waitForFinished(kWaitMs * 5);
    *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return (p.readAllStandardOutput() + p.readAllStandardError()).toStdString();
}

TEST_F(TarselE2e, DeskSetWindowThenTarselctlReachEveryDevice) {
    const QString prog = MakeProgramFolder(
        root, "desk", QStringLiteral(TARSEL_SOURCE_DIR "/data/products/desk-combo/cfg.ini"));
    {
        Tarsel t(root, "desk", prog, root + "/sim", root + "/data");
        ASSERT_TRUE(t.WaitFor("SyncMode: g_nCurMode")) << t.Log();
        // The key-switch keyboard's switch keys are set at start and given back at the exit.
        EXPECT_TRUE(t.WaitFor("UpdateMatrix SendCommand.")) << t.Log();
        EXPECT_EQ(t.Log().find("UpdateMatrix SendCommand Err."), std::string::npos);
        t.Terminate();
        ASSERT_TRUE(t.WaitEnd()) << t.Log();
        EXPECT_EQ(t.Count("UpdateMatrix SendCommand."), 2) << t.Log();
    }
    int status = -1;
    const std::string read = Tarselctl(root, prog, {"read", "--json"}, &status);
    ASSERT_EQ(status, 0) << read;
    for (const char* part :
         {"\"keyboard\": {\n    \"family\": \"Tolm\",\n    \"found\": true,\n    \"read\": true",
          "\"keySwitchKeyboard\": {\n    \"family\": \"Pirn\",\n    \"found\": true,\n    \"read\": true",
          "\"pad\": {\n    \"family\": \"pad\",\n    \"found\": true,\n    \"read\": true",
          "\"sensor\": 13152"})
        EXPECT_NE(read.find(part), std::string::npos) << part << "\n" << read;

    // The profile the window made goes to the keyboard and the pad.
    const std::string kb = Tarselctl(root, prog, {"apply", "--device", "kb"}, &status);
    EXPECT_EQ(status, 0) << kb;
    const std::string pad =
        Tarselctl(root, prog, {"set", "--device", "pad", "light", "--effect", "2", "--apply"}, &status);
    EXPECT_EQ(status, 0) << pad;
    QFile wire(root + "/sim/wire.log");
    ASSERT_TRUE(wire.open(QIODevice::ReadOnly));
    const std::string log = wire.readAll().toStdString();
    EXPECT_NE(log.find("H>D kb/data 06 04 c8 00 40"), std::string::npos);   // the key matrix block
    EXPECT_NE(log.find("H>D pad/general 30 50 44 02"), std::string::npos);  // effect code 2
}

TEST_F(TarselE2e, ScreenshotOptionSavesTheWindowAndEnds) {
    const QString prog = MakeProgramFolder(root, "prog");
    QDir().mkpath(QStringLiteral(TARSEL_BINARY_DIR "/screens"));
    const QString shot = QStringLiteral(TARSEL_BINARY_DIR "/screens/e2e_main_window.png");
    QFile::remove(shot);
    Tarsel t(root, "shot", prog, root + "/sim", root + "/data", {"--screenshot", shot});
    ASSERT_TRUE(t.WaitEnd()) << t.Log();
    EXPECT_EQ(t.ExitCode(), 0);
    QImage img(shot);
    ASSERT_FALSE(img.isNull()) << t.Log();
    EXPECT_EQ(img.size(), QSize(1067, 800));
}

TEST_F(TarselE2e, NoDeviceAtAllEndsQuietlyWithTheMessageLogged) {
    // With Suwnd=0 and the mouse unplugged the program tells the user and closes. The message box
    // is modal, so the program is ended from outside after the message was logged.
    const QString prog = MakeProgramFolder(root, "prog");
    ASSERT_TRUE(QDir().mkpath(root + "/sim"));
    {
        Tarsel t(root, "first", prog, root + "/sim", root + "/data");
        ASSERT_TRUE(t.WaitFor("SyncMode: g_nCurMode")) << t.Log();
        ASSERT_TRUE(Control(root + "/sim", {"unplug"}));
        ASSERT_TRUE(t.WaitFor("Device MS OUT")) << t.Log();
        t.Terminate();
        ASSERT_TRUE(t.WaitEnd());
    }
    // The window shows at once; the search finds nothing, then the user is told.
    Tarsel t(root, "again", prog, root + "/sim", root + "/data");
    EXPECT_TRUE(t.WaitFor("Message: Device not connected")) << t.Log();
    EXPECT_LT(t.Log().find("OnConfig hWnd="), t.Log().find("Device search: found 0x0"));
    EXPECT_EQ(t.Log().find("Profiles:"), std::string::npos);  // no profile was loaded
}

}  // namespace
