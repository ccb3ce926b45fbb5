// CPU share of the configurator's whole process (window, runtime and its communication thread)
// while nobody touches it: disconnected, and connected to ferrino-sim with live values. The
// window draws on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include "../tests/e2e/SimRunner.h"
#include "App.h"
#include "Main.h"
#include "MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

constexpr int kSettleMs = 2000;
constexpr int kMeasureMs = 10000;
// The configurator's default line speed (driver setting 9).
constexpr int kLineBaud = 38400;

// DEMLOR_IDLE_MEASURE_MS lengthens the measured stretch, e.g. to profile it from outside.
int MeasureMs() {
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("DEMLOR_IDLE_MEASURE_MS", &ok);
    return ok && ms > 0 ? std::min(ms, 3'600'000) : kMeasureMs;
}

std::string BinDir() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin").string();
}

// RUSAGE_SELF: the whole process; RUSAGE_THREAD: the window's thread alone.
rusage Usage(int Who) {
    rusage usage{};
    getrusage(Who, &usage);
    return usage;
}

double CpuSeconds(int Who = RUSAGE_SELF) {
    const rusage usage = Usage(Who);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Times a thread gave up the processor to wait: its wake-ups, which do not depend on how much
// one costs on the machine at hand.
double WakeUps(int Who = RUSAGE_SELF) {
    return static_cast<double>(Usage(Who).ru_nvcsw);
}

// Lets the event loop run (and sleep when it has nothing to do) for a while.
void RunFor(int Milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(Milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

template <typename F> bool RunUntil(F Condition, int Milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!Condition() && timer.elapsed() < Milliseconds)
        RunFor(50);
    return Condition();
}

struct TWindow {
    QTemporaryDir Home;
    std::unique_ptr<TMainForm> Form;
    explicit TWindow(const QStringList& Arguments) {
        const QString bin = QString::fromStdString(BinDir());
        Form = std::make_unique<TMainForm>(
            TAppPaths::Make(bin, Home.path() + "/Documents", Home.path() + "/config"), Arguments);
        Form->IdlePass();
        if (!Form->IsLoaded())
            throw std::runtime_error("the configurator did not start");
    }
    QAction* Action(const char* Name) { return Form->findChild<QAction*>(QString::fromLatin1(Name)); }
};

// Percent of a core the calling thread spends while Work runs.
template <typename F> double ThreadShare(F Work) {
    const double start = CpuSeconds(RUSAGE_THREAD);
    QElapsedTimer wall;
    wall.start();
    Work();
    return 100.0 * (CpuSeconds(RUSAGE_THREAD) - start) / (static_cast<double>(wall.elapsed()) / 1000.0);
}

// The machine's own price of a 10 ms tick: a thread that does nothing but sleep 10 ms at a
// time, on this machine at this moment (a virtual machine's wake-ups cost several times a
// real one's, and vary with its host's load).
double ReferenceTickShare() {
    double share = 0;
    std::thread([&share] {
        share = ThreadShare([] {
            for (int i = 0; i < 300; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
    }).join();
    return share;
}

// The same for an event loop of Qt's whose only work is a 10 ms timer: what the window's tick
// costs before the configurator does anything in it.
double ReferenceQtTickShare() {
    double share = 0;
    std::unique_ptr<QThread> thread(QThread::create([&share] {
        QEventLoop loop;
        QTimer tick;
        tick.start(10);
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        share = ThreadShare([&loop] { loop.exec(); });
    }));
    thread->start();
    thread->wait();
    return share;
}

void Measure(benchmark::State& State) {
    // Measured first: the window's loop does not turn meanwhile, the settle follows.
    const double reference = ReferenceTickShare();
    const double qtReference = ReferenceQtTickShare();
    RunFor(kSettleMs);
    for (auto _ : State) {
        const double process = CpuSeconds(), window = CpuSeconds(RUSAGE_THREAD);
        const double processWakeUps = WakeUps(), windowWakeUps = WakeUps(RUSAGE_THREAD);
        QElapsedTimer wall;
        wall.start();
        RunFor(MeasureMs());
        const double seconds = static_cast<double>(wall.elapsed()) / 1000.0;
        State.SetIterationTime(seconds);
        State.counters["cpu_%_of_a_core"] = 100.0 * (CpuSeconds() - process) / seconds;
        State.counters["window_thread_%"] = 100.0 * (CpuSeconds(RUSAGE_THREAD) - window) / seconds;
        State.counters["bare_10ms_tick_%"] = reference;
        State.counters["qt_10ms_tick_%"] = qtReference;
        const double windowRate = (WakeUps(RUSAGE_THREAD) - windowWakeUps) / seconds;
        State.counters["window_wakeups/s"] = windowRate;
        State.counters["other_wakeups/s"] = (WakeUps() - processWakeUps) / seconds - windowRate;
    }
}

void BM_IdleDisconnected(benchmark::State& State) {
    TWindow window({});
    Measure(State);
}

// Connected to ferrino-sim with the page of the given name in front (none: the start page).
void MeasureConnected(benchmark::State& State, const char* Page) {
    TSimRunner sim({"--baud", std::to_string(kLineBaud)}, BinDir());
    TWindow window({QStringLiteral("--port"), QString::fromStdString(sim.SlavePath())});
    if (Page) {
        auto* pages = window.Form->findChild<QTabWidget*>(QStringLiteral("PCConfig"));
        auto* page = window.Form->findChild<QWidget*>(QString::fromLatin1(Page));
        for (int i = 0; pages && page && i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(page))
                pages->setCurrentIndex(i);
        window.Form->show();
    }
    // Connect is offered once the session has seen its link.
    RunUntil([&] { return window.Action("ACConnect")->isEnabled(); }, 10000);
    window.Action("ACConnect")->trigger();
    // The read of the whole map after connecting takes a few seconds at this line speed; the
    // measurement starts once every item has arrived.
    if (!RunUntil(
            [&] {
                return window.Action("ACRead")->isEnabled() && window.Form->Session().Link().DataReceived;
            },
            60000)) {
        State.SkipWithError("no connection to ferrino-sim");
        return;
    }
    Measure(State);
}

void BM_IdleConnected(benchmark::State& State) {
    MeasureConnected(State, nullptr);
}

// The statistics page drawn on screen: charts are redrawn only when a value changed.
void BM_IdleConnectedStatistics(benchmark::State& State) {
    MeasureConnected(State, "TSStatistics");
}

BENCHMARK(BM_IdleDisconnected)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleConnected)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleConnectedStatistics)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplyAppStyle(app);
    SetMessageHook([](TMsgIcon Icon, const QString&) {
        return Icon == TMsgIcon::Question ? TMsgAnswer::Yes : TMsgAnswer::Ok;
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
