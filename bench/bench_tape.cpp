// Every "=" evaluates the whole tape again, so these figures show how the tape's storage and
// reading scale: one "=" on tapes of growing length, appending one operator row, one operator
// key typed at the window with the repaint it causes, the number text functions that every row
// goes through, and the memory one row costs.
//
// Runs on Qt's offscreen platform with the program's own start-up and a private settings
// folder; the calculator window is shown so the list view does its real work.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QObject>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/startup.h"
#include "calculator/window1.h"
#include "toolkit/application.h"
#include "toolkit/numtext.h"
#include "toolkit/qt_support.h"

namespace {

Window1* Calculator() {
    return Window1::Instance();
}

// The operands vary so that Format and Val see texts of different lengths.
std::string Operand(int64_t i) {
    return tk::Str(double(i % 9973) + double(i % 7) / 8.0);
}

// Appends rows the way the keys do: a number in the display, then "+" or "-".
void AppendOperatorRows(Window1* w, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        w->LCD()->SetText(Operand(i));
        if (i % 2 == 0)
            w->BevelButton18_Action(*w->BevelButton18());
        else
            w->BevelButton17_Action(*w->BevelButton17());
    }
}

void FreshTape(Window1* w, int64_t rows) {
    w->ListBox1()->DeleteAllRows();
    AppendOperatorRows(w, rows);
    w->LCD()->SetText("1");
    QCoreApplication::processEvents();
}

// Large blocks come straight from mmap and are counted apart from the arena.
int64_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return int64_t(m.uordblks) + int64_t(m.hblkhd);
}

// Heap growth over 100,000 operator rows appended to an empty tape, per row, the storage's
// spare capacity included. Registered first: an emptied tape keeps its capacity, so a tape
// grown by the other benchmarks would show nothing here.
void BM_MemoryPerRow(benchmark::State& state) {
    Window1* w = Calculator();
    constexpr int64_t kRows = 100000;
    double perRow = 0;
    for (auto _ : state) {
        w->ListBox1()->DeleteAllRows();
        QCoreApplication::processEvents();
        malloc_trim(0);
        const int64_t before = HeapInUse();
        AppendOperatorRows(w, kRows);
        QCoreApplication::processEvents();
        const int64_t after = HeapInUse();
        perRow = double(after - before) / double(kRows);
    }
    state.counters["bytes/row"] = perRow;
}
BENCHMARK(BM_MemoryPerRow)->Iterations(1)->Unit(benchmark::kMillisecond);

// One "=" on a tape of the given length. Each "=" adds two rows; the tape is rebuilt (outside
// the timing) once it has grown by 2%, so every run sees close to the stated length.
void BM_Equals(benchmark::State& state) {
    Window1* w = Calculator();
    const int64_t rows = state.range(0);
    const int64_t limit = rows + std::max<int64_t>(2, rows / 50);
    FreshTape(w, rows);
    for (auto _ : state) {
        if (w->ListBox1()->ListCount() >= limit) {
            state.PauseTiming();
            FreshTape(w, rows);
            state.ResumeTiming();
        }
        w->calculate();
    }
    state.counters["rows"] = double(rows);
    state.counters["rows/s"] =
        benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Equals)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// One operator key on a tape that already holds 100,000 rows.
void BM_AppendOperatorRow(benchmark::State& state) {
    Window1* w = Calculator();
    FreshTape(w, 100000);
    int64_t i = 0;
    for (auto _ : state) {
        w->LCD()->SetText(Operand(i++));
        w->BevelButton18_Action(*w->BevelButton18());
    }
    state.counters["tape_rows"] = double(w->ListBox1()->ListCount());
}
BENCHMARK(BM_AppendOperatorRow)->Iterations(100000)->Unit(benchmark::kMicrosecond);

// Counts the paints a widget receives.
class PaintCount : public QObject {
  public:
    explicit PaintCount(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
    ~PaintCount() override { widget_->removeEventFilter(this); }
    int64_t paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }

  private:
    QWidget* widget_;
};

// A tape of the given length scrolled to its end, as "=" leaves it.
void FreshTapeAtItsEnd(Window1* w, int64_t rows) {
    FreshTape(w, rows);
    w->ListBox1()->SetScrollPosition(rows);
    QCoreApplication::processEvents();
}

// "+" typed at the window, through the same route as a key the user presses: to the widget with
// the focus (the display).
void TypePlus() {
    QWidget* target = QApplication::focusWidget();
    if (!target) target = tk::NativeWindowOf(*Calculator());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
    QCoreApplication::sendEvent(target, &release);
}

// One operator key typed on a tape of the given length, up to the end of the repaint it causes.
// The tape is rebuilt (outside the timing) once it has grown by 2%.
void BM_OperatorKeyRepainted(benchmark::State& state) {
    Window1* w = Calculator();
    const int64_t rows = state.range(0);
    const int64_t limit = rows + std::max<int64_t>(2, rows / 50);
    FreshTapeAtItsEnd(w, rows);
    PaintCount tape(static_cast<QAbstractScrollArea*>(tk::WidgetOf(*w->ListBox1()))->viewport());
    int64_t i = 0;
    for (auto _ : state) {
        if (w->ListBox1()->ListCount() >= limit) {
            state.PauseTiming();
            FreshTapeAtItsEnd(w, rows);
            state.ResumeTiming();
        }
        w->LCD()->SetText(Operand(i++));
        const int64_t before = w->ListBox1()->ListCount();
        TypePlus();
        QCoreApplication::processEvents();
        if (w->ListBox1()->ListCount() != before + 1) {
            state.SkipWithError("the key added no row");
            break;
        }
    }
    state.counters["tape_rows"] = double(rows);
    state.counters["tape_paints/key"] =
        benchmark::Counter(double(tape.paints), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OperatorKeyRepainted)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

const std::vector<double>& Values() {
    static const std::vector<double> values = [] {
        std::vector<double> v;
        for (int i = 0; i < 1024; ++i) v.push_back((i % 2 ? -1.0 : 1.0) * (i * 37.125 + i / 7.0));
        return v;
    }();
    return values;
}

void BM_Format(benchmark::State& state) {
    const std::vector<double>& values = Values();
    const std::string pattern = "-#.##";
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tk::Format(values[i], pattern));
        i = (i + 1) % values.size();
    }
}
BENCHMARK(BM_Format);

void BM_Val(benchmark::State& state) {
    std::vector<std::string> texts;
    for (double v : Values()) texts.push_back(tk::Format(v, "-#.##"));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tk::Val(texts[i]));
        i = (i + 1) % texts.size();
    }
}
BENCHMARK(BM_Val);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir home;
    setenv("XDG_CONFIG_HOME", home.path().toLocal8Bit().constData(), 1);
    QApplication qapp(argc, argv);

    EarlyStartup();
    tk::RunFrameworkInitialization(LateStartup);
    App::Instance().loadPrefs();
    Calculator()->Show();
    QCoreApplication::processEvents();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
