// The preferences file: what the reader makes of small files, the writer's exact bytes, the
// round trip, and the faults that must not lose the user's settings or window.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/app.h"
#include "app_support.h"
#include "calculator/window1.h"
#include "support.h"
#include "toolkit/application.h"
#include "toolkit/files.h"
#include "toolkit/qt_support.h"
#include "toolkit/system.h"
#include "toolkit/window.h"

using namespace testing_support;

namespace {

// Stands for the default left edge, which depends on the screen.
constexpr int64_t kScreenDefault = std::numeric_limits<int64_t>::min() + 1;
// The value oversized numbers are expected to saturate to, as in huge_numbers_saturate, where
// twenty nines do not fit an int64_t.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// Deletes whatever sits at the preferences path, folders included, because the unreadable-file
// test puts a directory there and a plain file remove would leave it for the next test.
void RemovePrefs() {
    const QString path = PrefsPath();
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// Appends the ending after every line, the last one too, so {"a","b"} with "\r\n" gives
// "a\r\nb\r\n"; an empty list gives an empty string.
std::string Lines(const std::vector<std::string>& lines, const std::string& end = "\n") {
    std::string out;
    for (const std::string& l : lines) out += l + end;
    return out;
}

// A complete file in the current layout, with the three record lines and the layout given.
std::string File30(const std::string& decimals, const std::string& printer,
                   const std::string& window, const std::string& layout,
                   const std::string& version = "3.0", const std::string& end = "\n") {
    // Sixteen lines: the version at index 1, decimals at 4, printer at 7, window at 10 and layout
    // at 13, each record after two comment lines, with "#EOF" last; end lets cases build CRLF or
    // bare CR files.
    return Lines(
        {"# sumDesk's preferences version", version, "#", "# decimals", decimals, "#", "# printer",
         printer, "#", "# window", window, "#", "# layout", layout, "#", "#EOF"},
        end);
}

// Each test starts with no windows, a reset record, no preferences file and an empty error list,
// so one test's saved file or open window cannot feed the next test's read.
class PrefsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::StartProgram();
        CloseAllWindows();
        ResetRecord();
        RemovePrefs();
        // Cleared after the other steps, so the counts checked in tests see only reports made
        // inside the test body.
        ReportedErrors().clear();
    }
    // Cleans up as well, so the file or window left by the last test does not outlive the suite.
    void TearDown() override {
        CloseAllWindows();
        RemovePrefs();
        ResetRecord();
    }
};

// ---- reading ----

struct ReadCase {
    // Used as the test-name suffix by the instantiation at the end, so it must be a valid gtest
    // name.
    const char* label;
    // When false no file is written, so loadPrefs meets a missing file rather than an empty one.
    bool exists;
    std::string bytes;
    // decimalFormat pairs with decimali as "-#." plus that many zeros for 1 to 4 ("-#.000" for 3);
    // a missing file gives "-#.##", an empty one "-#", and 7 or -1 leave it empty.
    int64_t decimali;
    std::string decimalFormat;
    std::string descrizione, valore, totale;
    // Expected as read, unclamped; the slider shows it clamped to 12..64, so 0 shows 12 and kMax
    // shows 64.
    int64_t tapeSize;
    int64_t winTop, winLeft, winWidth, winHeight;  // winLeft may be kScreenDefault
    std::string layout;
    // "yes" only when the file says yes; any other word, such as "maybe", reads as "no", an empty
    // file gives "no" and a missing one leaves it empty.
    std::string italicTot;
    // 10 only when the layout is exactly "left"; "right", "Left" and an empty layout all give 495.
    int64_t keypadLeft;  // where the window opens its keypad group
};

// Printer record: description, value and total texts, then tape size 30, separated by tabs.
const std::string kPrinter = "Desc\tVal\tTotal\t30";
// Window record in top, left, width, height order.
const std::string kWindow = "60\t100\t990\t690";

// Traced rules: fractions cut toward zero (112.9 to 112, -3.9 to -3); text after a number's digits
// is dropped ("3x" to 3, "60px" to 60), and a field with no digits or no text reads 0; an extra
// tab shifts later fields right, so the size reads "Total" and becomes 0; "2.50" and "2.5 " are
// not taken as the 2.5 layout.
std::vector<ReadCase> ReadCases() {
    // A short file keeps what it reached, so ending after the window record leaves the layout
    // empty; comment lines count by position, not text; a window wholly off every screen returns
    // to top 50 and the default left, while one partly on screen keeps its place.
    return {
        {"missing", false, "", 1, "-#.##", "Description", "Value", "Tot.", 24, 50, kScreenDefault,
         990, 690, "left", "", 10},
        // A top of 0 would put the menu bar above the screen: the default position instead.
        {"empty", true, "", 0, "-#", "", "", "", 0, 50, kScreenDefault, 0, 0, "", "no", 495},
        {"ends_after_window_record", true,
         Lines({"#", "3.0", "#", "#", "2\tyes", "#", "#", kPrinter, "#", "#", kWindow}), 2, "-#.00",
         "Desc", "Val", "Total", 30, 60, 100, 990, 690, "", "yes", 495},
        {"ends_after_layout_line_odd_comments", true,
         Lines({"x", "3.0", "y", "z", "2\tyes", "a", "b", kPrinter, "c", "d", kWindow, "e", "f",
                "left"}),
         2, "-#.00", "Desc", "Val", "Total", 30, 60, 100, 990, 690, "left", "yes", 10},
        {"older_layout_2_5", true,
         Lines({"#", "2.5", "#", "3\tyes", "#", "#", kPrinter, "#", "#", kWindow, "#", "#", "right",
                "left", "#", "#EOF"}),
         3, "-#.000", "Desc", "Val", "Total", 30, 60, 100, 990, 690, "right", "yes", 495},
        {"version_2_50_is_current_layout", true, File30("2\tno", kPrinter, kWindow, "left", "2.50"),
         2, "-#.00", "Desc", "Val", "Total", 30, 60, 100, 990, 690, "left", "no", 10},
        {"version_2_5_blank_is_current_layout", true,
         File30("2\tno", kPrinter, kWindow, "left", "2.5 "), 2, "-#.00", "Desc", "Val", "Total", 30,
         60, 100, 990, 690, "left", "no", 10},
        {"fractions_cut_toward_zero", true,
         File30("2.9\tyes", "D\tV\tT\t30.9", "112.9\t-3.9\t990.5\t690.99", "left"), 2, "-#.00", "D",
         "V", "T", 30, 112, -3, 990, 690, "left", "yes", 10},
        {"letters_in_numbers", true, File30("3x\tyes", "D\tV\tT\tabc", "60px\tx\t\t690", "left"), 3,
         "-#.000", "D", "V", "T", 0, 60, 0, 0, 690, "left", "yes", 10},
        {"tab_inside_a_text_shifts_fields", true,
         File30("1\tno", "De\tsc\tVal\tTotal\t30", kWindow, "left"), 1, "-#.0", "De", "sc", "Val",
         0, 60, 100, 990, 690, "left", "no", 10},
        {"layout_kept_as_read", true, File30("1\tno", kPrinter, kWindow, "Left"), 1, "-#.0", "Desc",
         "Val", "Total", 30, 60, 100, 990, 690, "Left", "no", 495},
        {"four_decimals_italic_yes", true, File30("4\tyes", kPrinter, kWindow, "right"), 4,
         "-#.0000", "Desc", "Val", "Total", 30, 60, 100, 990, 690, "right", "yes", 495},
        {"seven_decimals_leave_pattern", true, File30("7\tno", kPrinter, kWindow, "left"), 7, "",
         "Desc", "Val", "Total", 30, 60, 100, 990, 690, "left", "no", 10},
        {"minus_one_decimals_other_flag", true, File30("-1\tmaybe", kPrinter, kWindow, "left"), -1,
         "", "Desc", "Val", "Total", 30, 60, 100, 990, 690, "left", "no", 10},
        {"crlf_line_ends", true, File30("2\tyes", kPrinter, kWindow, "right", "3.0", "\r\n"), 2,
         "-#.00", "Desc", "Val", "Total", 30, 60, 100, 990, 690, "right", "yes", 495},
        {"cr_line_ends", true, File30("2\tyes", kPrinter, kWindow, "right", "3.0", "\r"), 2,
         "-#.00", "Desc", "Val", "Total", 30, 60, 100, 990, 690, "right", "yes", 495},
        {"huge_numbers_saturate", true,
         File30("1\tno", "D\tV\tT\t99999999999999999999", "60\t100\t99999999999999999999\t690",
                "left"),
         1, "-#.0", "D", "V", "T", kMax, 60, 100, kMax, 690, "left", "no", 10},
        {"wholly_off_every_screen_falls_back", true,
         File30("1\tno", kPrinter, "5000\t6000\t990\t690", "left"), 1, "-#.0", "Desc", "Val",
         "Total", 30, 50, kScreenDefault, 990, 690, "left", "no", 10},
        {"partly_on_screen_is_kept", true, File30("1\tno", kPrinter, "300\t-500\t990\t690", "left"),
         1, "-#.0", "Desc", "Val", "Total", 30, 300, -500, 990, 690, "left", "no", 10},
    };
}

class ReadPrefs : public PrefsFile, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadPrefs, FillsTheRecordAndOpensTheWindowFromIt) {
    const ReadCase& c = GetParam();
    if (c.exists) ASSERT_TRUE(WriteBytes(PrefsPath(), c.bytes));

    App& a = App::Instance();
    a.loadPrefs();

    // Swaps the marker for DefaultLeft() so the record and the window are compared with the same
    // screen-dependent edge.
    const int64_t left = c.winLeft == kScreenDefault ? DefaultLeft() : c.winLeft;
    EXPECT_EQ(a.decimali, c.decimali);
    EXPECT_EQ(a.decimalFormat, c.decimalFormat);
    EXPECT_EQ(a.descrizione, c.descrizione);
    EXPECT_EQ(a.valore, c.valore);
    EXPECT_EQ(a.totale, c.totale);
    EXPECT_EQ(a.tapeSize, c.tapeSize);
    EXPECT_EQ(a.winTop, c.winTop);
    EXPECT_EQ(a.winLeft, left);
    EXPECT_EQ(a.winWidth, c.winWidth);
    EXPECT_EQ(a.winHeight, c.winHeight);
    EXPECT_EQ(a.layout, c.layout);
    EXPECT_EQ(a.italicTot, c.italicTot);
    // The memory is not read from the file, so each case expects it at zero.
    EXPECT_EQ(a.mem, 0.0);
    // Malformed content, unlike an unreadable file, is expected to raise no report.
    EXPECT_TRUE(ReportedErrors().empty());

    // Expected to find the window that loadPrefs opened, placed from the record checked above.
    Window1* w = OpenCalculator();
    ASSERT_NE(w, nullptr) << "reading the settings opens the calculator";
    // Read before it is shown: the offscreen platform then nudges a frame that would stick
    // out of the screen, as a window manager may.
    EXPECT_EQ(w->Left(), left);
    EXPECT_EQ(w->Top(), c.winTop);
    EXPECT_EQ(w->GroupBox1()->Left(), c.keypadLeft);
    EXPECT_EQ(w->Slider1()->Value(), std::clamp<int64_t>(c.tapeSize, 12, 64));
    EXPECT_FALSE(w->tRect()->Visible()) << "the size read-out is hidden again";
    EXPECT_FALSE(w->tSIze()->Visible());
    // Lets pending events run so the window becomes natively visible; the position checks come
    // first for the reason given above.
    Settle();
    EXPECT_TRUE(tk::NativeWindowOf(*w)->isVisible());
}

// Names each instance after its label, so a failure reads as
// Cases/ReadPrefs.FillsTheRecordAndOpensTheWindowFromIt/crlf_line_ends.
INSTANTIATE_TEST_SUITE_P(Cases, ReadPrefs, ::testing::ValuesIn(ReadCases()),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- writing ----

TEST_F(PrefsFile, WriterBytesAreTheSixteenLinesWithTabs) {
    App& a = App::Instance();
    a.loadPrefs();  // no file: defaults, italic flag left empty
    a.decimali = 1;
    a.descrizione = "Description";
    a.valore = "Value";
    a.totale = "Tot.";
    a.tapeSize = 24;
    a.winTop = 50;
    a.winLeft = 275;
    a.winWidth = 990;
    a.winHeight = 690;
    // The italic field is still empty from the missing-file defaults, which is why the decimals
    // line below is "1" followed by a bare tab.
    a.savePrefs();

    // The writer's comment lines differ from File30's; the reader goes by line position, so either
    // form reads the same.
    EXPECT_EQ(ReadBytes(PrefsPath()),
              "# sumDesk's preferences version\n"
              "3.0\n"
              "#\n"
              "# Decimal preferences and Total text in italic (yes or no)\n"
              "1\t\n"
              "#\n"
              "# Printer text (description, value, total) and listbox text size\n"
              "Description\tValue\tTot.\t24\n"
              "#\n"
              "# Window position (top,left) and size (width, height)\n"
              "50\t275\t990\t690\n"
              "#\n"
              "# Layout position (calc buttons left or right) and size (width, height)\n"
              "left\n"
              "#\n"
              "#EOF\n");
}

// Splits on "\n" only, so the trailing newline adds no empty entry and the writer's output gives
// exactly 16; bytes after the last newline are dropped.
std::vector<std::string> FileLines() {
    std::vector<std::string> lines;
    std::string bytes = ReadBytes(PrefsPath());
    size_t start = 0;
    for (size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(bytes.substr(start, end - start));
    return lines;
}

// The side written is where the keypad stands, or the setting when no window is left.
TEST_F(PrefsFile, LayoutLineFollowsTheKeypadGroup) {
    struct Case {
        bool window;
        bool switched;
        std::string layout;
        std::string written;
    };
    // With a window, the keypad's side beats the record ("right" recorded, keypad left, "left"
    // written); without one, only exactly "left" writes "left", so "Left" and an empty value write
    // "right".
    const Case cases[] = {
        {true, false, "right", "left"}, {true, true, "left", "right"},
        {false, false, "left", "left"}, {false, false, "Left", "right"},
        {false, false, "", "right"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        // Each pass starts from a fresh record; the window from the previous pass is closed at the
        // loop's end, so a no-window case truly has none.
        ResetRecord();
        App& a = App::Instance();
        if (c.window) {
            a.loadPrefs();
            if (c.switched) a.LayoutSwitch_Action();
        }
        a.layout = c.layout;
        a.savePrefs();
        const std::vector<std::string> lines = FileLines();
        ASSERT_EQ(lines.size(), 16u);
        // Index 13 is the layout line, the fourteenth of sixteen.
        EXPECT_EQ(lines[13], c.written);
        CloseAllWindows();
    }
}

TEST_F(PrefsFile, WhatIsWrittenIsReadBack) {
    App& a = App::Instance();
    a.loadPrefs();
    Window1* w = OpenCalculator();
    ASSERT_NE(w, nullptr);
    // Moves the keypad to the right; the writer records that side rather than the layout field, so
    // "right" is read back.
    a.LayoutSwitch_Action();
    a.decimali = 3;
    a.italicTot = "yes";
    // The accented and euro-sign texts check that non-ASCII characters survive a write and a read.
    a.descrizione = "Voce è";
    a.valore = "Importo €";
    a.totale = "Totale:";
    a.tapeSize = 40;
    a.winTop = 70;
    a.winLeft = 120;
    a.winWidth = 990;
    a.winHeight = 690;
    // Set only to show that saving does not store it.
    a.mem = 12.5;
    a.savePrefs();

    // Closing the window and resetting the record make the values checked below come only from the
    // file.
    CloseAllWindows();
    ResetRecord();
    a.loadPrefs();

    EXPECT_EQ(a.decimali, 3);
    EXPECT_EQ(a.decimalFormat, "-#.000");
    EXPECT_EQ(a.italicTot, "yes");
    EXPECT_EQ(a.descrizione, "Voce è");
    EXPECT_EQ(a.valore, "Importo €");
    EXPECT_EQ(a.totale, "Totale:");
    EXPECT_EQ(a.tapeSize, 40);
    EXPECT_EQ(a.winTop, 70);
    EXPECT_EQ(a.winLeft, 120);
    EXPECT_EQ(a.winWidth, 990);
    EXPECT_EQ(a.winHeight, 690);
    EXPECT_EQ(a.layout, "right");
    EXPECT_EQ(a.mem, 0.0) << "the memory is never stored";
    w = OpenCalculator();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GroupBox1()->Left(), 495);
    EXPECT_EQ(w->Slider1()->Value(), 40);
    EXPECT_EQ(w->Left(), 120);
    EXPECT_EQ(w->Top(), 70);
}

// ---- faults ----

TEST_F(PrefsFile, UnreadableFileIsReportedAndTheWindowOpensWithDefaults) {
    ASSERT_TRUE(QDir().mkpath(PrefsPath()));  // exists, but cannot be read as a file
    App& a = App::Instance();
    a.loadPrefs();

    // One report for the path that cannot be read, after which the record holds the same defaults
    // a missing file gives.
    EXPECT_EQ(ReportedErrors().size(), 1u);
    Window1* w = OpenCalculator();
    ASSERT_NE(w, nullptr) << "the user still gets a calculator";
    EXPECT_EQ(a.decimali, 1);
    EXPECT_EQ(a.decimalFormat, "-#.##");
    EXPECT_EQ(a.totale, "Tot.");
    EXPECT_EQ(a.tapeSize, 24);
    EXPECT_EQ(a.layout, "left");
    EXPECT_EQ(a.winLeft, DefaultLeft());
    EXPECT_EQ(a.winTop, 50);
    EXPECT_EQ(w->Left(), DefaultLeft());
    EXPECT_EQ(w->Slider1()->Value(), 24);
}

TEST_F(PrefsFile, MissingFolderIsCreatedAtQuit) {
    QTemporaryDir dir;
    const QString nested = dir.path() + "/not/yet/there";
    // Within this scope the preferences file lives in nested, as the read below assumes; none of
    // its three folders exist yet.
    ConfigHome home(nested);
    App& a = App::Instance();
    a.loadPrefs();
    // Quitting is expected to save, making the missing folders on the way.
    tk::Quit(0);

    EXPECT_TRUE(ReportedErrors().empty());
    const std::string bytes = ReadBytes(nested + "/sumDesk3.prefs");
    // Looks for the version line whole, between newlines, so "3.0" inside another field cannot
    // match.
    EXPECT_NE(bytes.find("\n3.0\n"), std::string::npos) << bytes;
    // The last five bytes must be "#EOF\n", showing the write reached the end.
    EXPECT_EQ(bytes.substr(bytes.size() - 5), "#EOF\n");
}

TEST_F(PrefsFile, FolderThatCannotBeMadeIsReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteBytes(dir.path() + "/plain-file", "not a folder\n"));
    // A folder under a plain file cannot be made, so the save must fail.
    ConfigHome home(dir.path() + "/plain-file/config");
    App& a = App::Instance();
    a.loadPrefs();
    tk::GuardVoid([&] { a.savePrefs(); });

    EXPECT_EQ(ReportedErrors().size(), 1u);
    // The plain file in the way must keep its bytes: the failed save may not replace or truncate
    // it.
    EXPECT_EQ(ReadBytes(dir.path() + "/plain-file"), "not a folder\n");
}

// A file-size limit makes the real write fail part way; the earlier file must survive whole.
class FileSizeLimit {
  public:
    // Saves the current limits and lowers only the soft one, leaving the hard limit alone so the
    // destructor can raise it back.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Passing RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; ignoring it
        // makes the write fail with an error instead.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the limit before the handler, so no later write meets the lowered limit while
    // SIGXFSZ has its old action back.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

  private:
    // Limits as found, restored on destruction.
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(PrefsFile, FailedWriteLeavesThePreviousFileWholeAndIsReported) {
    const std::string previous =
        File30("2\tyes", "Desc\tVal\tTotal\t30", "60\t100\t990\t690", "right");
    ASSERT_TRUE(WriteBytes(PrefsPath(), previous));
    App& a = App::Instance();
    a.loadPrefs();
    // A change that would show if the old file were overwritten.
    a.totale = "changed";
    {
        // 64 bytes covers little more than the first two lines (32 and 4 bytes) of a far longer
        // file, so the write fails part way; the block ends before the checks, lifting the limit
        // first.
        FileSizeLimit limit(64);
        tk::GuardVoid([&] { a.savePrefs(); });
    }

    EXPECT_EQ(ReportedErrors().size(), 1u);
    // Byte-equal to the file written before, so the failed save must not have truncated the old
    // file in place.
    EXPECT_EQ(ReadBytes(PrefsPath()), previous);
    // Lists plain files in the preferences folder; only sumDesk3.prefs may remain, so any other
    // file the failed write created must be gone.
    const QStringList left = QDir(QFileInfo(PrefsPath()).path()).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList{"sumDesk3.prefs"}) << "no half-written file stays behind";
}

}  // namespace
