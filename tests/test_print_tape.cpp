// Printing the tape: every call the "Print" key makes on a page surface that records them, the
// same on the printable areas of real papers, and real prints to PDF files read back as text.

#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app_support.h"
#include "calculator/print_layout.h"
#include "calculator/window1.h"
#include "support.h"
#include "toolkit/graphics.h"
#include "toolkit/numtext.h"
#include "toolkit/system.h"

using testing_support::Click;
using testing_support::ReportedErrors;
using testing_support::Settle;

namespace {

// The rows' font is 20 high, so a page takes trunc(672 / 20) + 1 = 34 rows. Other fonts get
// another height, so a budget measured in the wrong font shows.
constexpr double kH = 20;
constexpr int kN = 33;

// Made-up widths to go with the made-up heights: 10 for every character of "Monaco" 16, so
// that a field of 16 ends at 290 + 160 = 450 and one of 24 at 212 + 240 = 452.
constexpr double kCharWidth = 10;
constexpr double kValueFieldEnd = 450;
constexpr double kHeadingFieldEnd = 452;

size_t Characters(const std::string& text) {
    return size_t(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The printable area of an A4 sheet, as a real printer surface reports it.
std::pair<double, double> A4Area() {
    static const std::pair<double, double> area = [] {
        QTemporaryDir dir;
        auto g = tk::OpenPdfGraphics(dir.filePath("a4.pdf").toStdString());
        return std::make_pair(g->Width(), g->Height());
    }();
    return area;
}

// Where one text or line landed on the page, after the transform in force.
struct Mark {
    std::string text;  // empty for a line
    bool isLine = false;
    int page = 0;
    double x = 0, y = 0;  // as drawn: a text's start of baseline, a line's first end
    tk::PageTransform transform;
    double left = 0, top = 0, right = 0, bottom = 0;
    double visibleLeft = 0;  // where the first character that is not a space starts
};

// A page surface that writes down every call, with the font, size, style and colour in force,
// and where each text and line lands. It measures with the made-up metrics above on an A4
// area, or, given a real surface, as that one does on its paper.
class RecordingGraphics : public tk::Graphics {
  public:
    explicit RecordingGraphics(std::vector<std::string>& log, std::vector<Mark>* marks = nullptr,
                               std::unique_ptr<tk::Graphics> real = nullptr)
        : log_(log), marks_(marks), real_(std::move(real)) {}

    double Width() const override { return real_ ? real_->Width() : A4Area().first; }
    double Height() const override { return real_ ? real_->Height() : A4Area().second; }
    double TextHeight() override {
        if (real_) return Real([this] { return real_->TextHeight(); });
        return TextFont() == "Monaco" && TextSize() == 16 && !Bold() ? kH : 27;
    }
    double TextAscent() override {
        if (real_) return Real([this] { return real_->TextAscent(); });
        return TextHeight() * 0.75;
    }
    double StringWidth(const std::string& text) override {
        if (real_) return Real([&] { return real_->StringWidth(text); });
        return double(Characters(text)) * TextSize() * kCharWidth / 16;
    }
    void DrawString(const std::string& text, double x, double y, double wrapWidth,
                    bool condense) override {
        std::ostringstream s;
        s << "text '" << text << "' " << x << "," << y << " " << Style();
        if (wrapWidth != 0 || condense) s << " wrap " << wrapWidth << " condense " << condense;
        log_.push_back(s.str() + Placed());
        const double top = y - TextAscent();
        const double visible = x + StringWidth(text.substr(0, text.find_first_not_of(' ')));
        Keep({text, false, page_, x, y, Transform(), x, top, x + StringWidth(text),
              top + TextHeight(), visible});
    }
    void DrawLine(double x1, double y1, double x2, double y2) override {
        std::ostringstream s;
        s << "line " << x1 << "," << y1 << " " << x2 << "," << y2 << " " << Colour();
        log_.push_back(s.str() + Placed());
        const double half = kLineWidth / 2;
        Keep({"", true, page_, x1, y1, Transform(), std::min(x1, x2) - half,
              std::min(y1, y2) - half, std::max(x1, x2) + half, std::max(y1, y2) + half,
              std::min(x1, x2) - half});
    }
    void NextPage() override {
        log_.push_back("page");
        ++page_;
    }

  private:
    template <typename F>
    double Real(F f) {
        real_->SetTextFont(TextFont());
        real_->SetTextSize(TextSize());
        real_->SetBold(Bold());
        return f();
    }
    void Keep(Mark m) {
        if (!marks_) return;
        const tk::PageTransform& t = m.transform;
        m.left = t.X(m.left);
        m.right = t.X(m.right);
        m.top = t.Y(m.top);
        m.bottom = t.Y(m.bottom);
        m.visibleLeft = t.X(m.visibleLeft);
        marks_->push_back(m);
    }
    // Only a transform that moves something shows in the log.
    std::string Placed() const {
        if (Transform() == tk::PageTransform()) return "";
        std::ostringstream s;
        s << " at " << Transform().scale << "," << Transform().dx << "," << Transform().dy;
        return s.str();
    }
    std::string Colour() const {
        std::ostringstream s;
        s << std::hex << ForeColor().rgb << "/" << int(ForeColor().alpha);
        return s.str();
    }
    std::string Style() const {
        std::ostringstream s;
        s << TextFont() << " " << TextSize() << (Bold() ? " bold " : " plain ") << Colour();
        return s.str();
    }
    std::vector<std::string>& log_;
    std::vector<Mark>* marks_;
    std::unique_ptr<tk::Graphics> real_;
    int page_ = 0;
};

std::string Text(const std::string& text, double x, double y, const std::string& style) {
    std::ostringstream s;
    s << "text '" << text << "' " << x << "," << y << " " << style;
    return s.str();
}
std::string Rule(double y) {
    std::ostringstream s;
    s << "line 50," << y << " 470," << y << " 0/0";
    return s.str();
}
const std::string kDate = "Geneva 12 plain 0/0";
const std::string kHeading = "Monaco 16 bold 0/0";
const std::string kRow = "Monaco 16 plain 0/0";

// A logged call without the transform it was drawn under.
std::string Unplaced(const std::string& entry) {
    return entry.substr(0, entry.rfind(" at "));
}
std::vector<std::string> Unplaced(std::vector<std::string> entries) {
    for (std::string& e : entries) e = Unplaced(e);
    return entries;
}

std::string Pad(const std::string& text, size_t width) {
    return text.size() >= width ? text.substr(text.size() - width)
                                : std::string(width - text.size(), ' ') + text;
}

// The three strings and, on a total, the rule of one printed row at line l.
std::vector<std::string> PrintedRow(const std::string& description, const std::string& value,
                                    const std::string& op, int l, bool rule) {
    const double y = 105 + kH * l;
    std::vector<std::string> out = {Text(description, 50, y, kRow),
                                    Text(Pad(value, 16), 290, y, kRow), Text(op, 455, y, kRow)};
    if (rule) out.push_back(Rule(107 + kH * l));
    return out;
}

struct Row {
    std::string description, value, op;
};

class PrintTape : public ::testing::Test {
  protected:
    void SetUp() override {
        w = testing_support::ShowEmptyCalculator();
        ReportedErrors().clear();
        log.clear();
        dialogs = 0;
        tk::SetPrinterDialogHook([this]() -> std::unique_ptr<tk::Graphics> {
            ++dialogs;
            dateAtDialog = tk::Date().LongDate();
            logAtDialog = log.size();
            if (cancel) return nullptr;
            marks.clear();
            std::unique_ptr<tk::Graphics> real;
            if (paper)
                real = tk::OpenPdfGraphics(scratch.filePath("real.pdf").toStdString(), *paper);
            auto g = std::make_unique<RecordingGraphics>(log, &marks, std::move(real));
            area = {g->Width(), g->Height()};
            return g;
        });
    }
    void TearDown() override { tk::SetPrinterDialogHook(nullptr); }

    void SetTape(const std::vector<Row>& rows) {
        tk::Listbox* tape = w->ListBox1();
        tape->DeleteAllRows();
        for (const Row& r : rows) {
            tape->AddRow(r.description);
            tape->SetCell(tape->LastIndex(), 1, r.value);
            tape->SetCell(tape->LastIndex(), 2, r.op);
        }
    }
    std::vector<Row> Tape() const {
        std::vector<Row> rows;
        for (int64_t r = 0; r < w->ListBox1()->ListCount(); ++r)
            rows.push_back(
                {w->ListBox1()->Cell(r, 0), w->ListBox1()->Cell(r, 1), w->ListBox1()->Cell(r, 2)});
        return rows;
    }
    static std::vector<Row> Numbered(int n) {
        std::vector<Row> rows;
        for (int i = 0; i < n; ++i) rows.push_back({"row " + std::to_string(i), "1", "+"});
        return rows;
    }

    void Print() { Click(w->BevelButton22()); }

    // What comes before the rows on the first page.
    std::vector<std::string> Head() const {
        const App& app = App::Instance();
        return {Text(dateAtDialog, 50, 40, kDate), Text(app.descrizione, 50, 80, kHeading),
                Text(Pad(app.valore, 24), 212, 80, kHeading), Rule(84)};
    }

    // Every text and line of the last print lies inside the printable area, on the page.
    ::testing::AssertionResult AllInside() const {
        constexpr double kSlack = 1e-6;
        for (const Mark& m : marks)
            if (m.left < -kSlack || m.top < -kSlack || m.right > area.first + kSlack ||
                m.bottom > area.second + kSlack)
                return ::testing::AssertionFailure()
                       << "'" << m.text.substr(0, 40) << "' at " << m.x << "," << m.y
                       << " lands on " << m.left << "," << m.top << " " << m.right << ","
                       << m.bottom << " of " << area.first << " x " << area.second;
        return ::testing::AssertionSuccess();
    }

    // The log from the first row on, without the head.
    std::vector<std::string> Body() const {
        const size_t head = Head().size();
        return log.size() < head ? log : std::vector<std::string>(log.begin() + head, log.end());
    }

    Window1* w = nullptr;
    std::vector<std::string> log;
    int dialogs = 0;
    bool cancel = false;
    std::string dateAtDialog;
    size_t logAtDialog = 0;
    // Where each text and line of the last print landed; measured on this paper when set.
    std::vector<Mark> marks;
    std::pair<double, double> area;  // the printable area's width and height
    std::optional<tk::Paper> paper;
    QTemporaryDir scratch;
};

bool operator==(const Row& a, const Row& b) {
    return a.description == b.description && a.value == b.value && a.op == b.op;
}

TEST_F(PrintTape, AnEmptyTapePrintsTheHeadAndTheClosingRuleUnderIt) {
    Print();

    ASSERT_EQ(dialogs, 1);
    EXPECT_EQ(logAtDialog, 0u);
    EXPECT_EQ(dateAtDialog, tk::Date().LongDate());
    auto expected = Head();
    expected.push_back(Rule(109 - kH));
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Head()[1], Text("Description", 50, 80, kHeading));
    EXPECT_EQ(Head()[2], Text(std::string(19, ' ') + "Value", 212, 80, kHeading));
    EXPECT_TRUE(ReportedErrors().empty());
}

TEST_F(PrintTape, APageHoldsOneRowMoreThanTheBudget) {
    SetTape(Numbered(kN + 1));
    Print();

    std::vector<std::string> expected = Head();
    for (int j = 0; j <= kN; ++j)
        for (const std::string& s : PrintedRow("row " + std::to_string(j), "1", "+", j, false))
            expected.push_back(s);
    expected.push_back(Rule(105 + kH * kN + 4));
    EXPECT_EQ(log, expected);
}

TEST_F(PrintTape, TheRowAfterAFullPageStandsAloneOnTheNextPage) {
    SetTape(Numbered(kN + 2));
    Print();

    std::vector<std::string> expected = Head();
    for (int j = 0; j <= kN; ++j)
        for (const std::string& s : PrintedRow("row " + std::to_string(j), "1", "+", j, false))
            expected.push_back(s);
    expected.push_back("page");
    for (const std::string& s : PrintedRow("row 34", "1", "+", 0, false)) expected.push_back(s);
    expected.push_back(Rule(109));
    EXPECT_EQ(log, expected);
}

struct TotalRuleCase {
    const char* name;
    std::string totale;  // in force at print time
    std::vector<Row> rows;
    std::vector<bool> ruled;
};

TEST_F(PrintTape, OnlyRowsDescribedAsTheTotalGetTheTotalRule) {
    const TotalRuleCase cases[] = {
        {"a total row",
         "Tot.",
         {{"", "12", "+"}, {"", "3", "="}, {"Tot.", "15", ""}},
         {false, false, true}},
        {"a description typed like the total",
         "Tot.",
         {{"Tot.", "12", "+"}, {"Rent", "3", "="}, {"Tot.", "15", ""}},
         {true, false, true}},
        {"an edited total row",
         "Tot.",
         {{"", "12", "+"}, {"", "3", "="}, {"Subtotal", "15", ""}},
         {false, false, false}},
        {"a total written before the total text changed",
         "Sum",
         {{"", "12", "+"}, {"", "3", "="}, {"Tot.", "15", ""}, {"Sum", "15", ""}},
         {false, false, false, true}},
    };
    for (const TotalRuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        App::Instance().totale = c.totale;
        SetTape(c.rows);
        log.clear();
        Print();

        std::vector<std::string> expected;
        for (size_t j = 0; j < c.rows.size(); ++j)
            for (const std::string& s : PrintedRow(c.rows[j].description, c.rows[j].value,
                                                   c.rows[j].op, int(j), c.ruled[j]))
                expected.push_back(s);
        expected.push_back(Rule(109 + kH * (double(c.rows.size()) - 1)));
        EXPECT_EQ(Body(), expected);
    }
    App::Instance().totale = "Tot.";
}

struct ValueCase {
    std::string cell, pattern, printed;
    bool scaled = false;  // the value reaches so far that the page is scaled down to fit
};

// The value as drawn: a text that fits is filled to 16 characters from 290; a longer one is
// drawn whole, its right end where the field's is.
std::string PrintedValue(const std::string& value, double y) {
    if (Characters(value) <= 16) return Text(Pad(value, 16), 290, y, kRow);
    return Text(value, kValueFieldEnd - kCharWidth * double(Characters(value)), y, kRow);
}

// Values are read back and formatted again with the pattern in force, right-aligned in a
// field of 16; a longer one is printed whole, reaching left from the field's right end.
TEST_F(PrintTape, ValuesAreFormattedAfreshAndRightAlignedInAFieldOf16) {
    const std::string huge = "1" + std::string(300, '0');
    const ValueCase cases[] = {
        {"2.50", "-#.000", "2.500"},
        {"2.57", "-#", "3"},
        {"2.5", "-#.##", "2.5"},
        {"-7", "-#.00", "-7.00"},
        {"1234567890123.5", "-#.00", "1234567890123.50"},      // exactly 16
        {"-12345678901234.5", "-#.00", "-12345678901234.50"},  // 18
        {"-12345678901234568", "-#.##", "-12345678901234568"},
        {huge, "-#.##", huge, true},
        {"INF", "-#.##", "INF"},
        {"-INF", "-#.00", "-INF"},
        {"", "-#.0", "0.0"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.cell + " " + c.pattern);
        App::Instance().decimalFormat = c.pattern;
        SetTape({{"", c.cell, "+"}});
        log.clear();
        Print();

        ASSERT_GE(Body().size(), 2u);
        EXPECT_EQ(c.scaled ? Unplaced(Body()[1]) : Body()[1], PrintedValue(c.printed, 105));
        EXPECT_EQ(marks.back().transform.scale < 1, c.scaled);
        EXPECT_TRUE(AllInside());
        EXPECT_EQ(w->ListBox1()->Cell(0, 1), c.cell) << "the tape keeps its text";
    }
    App::Instance().decimalFormat = "-#.##";
}

TEST_F(PrintTape, TheValueHeadingFillsItsFieldOrPrintsWhole) {
    App& app = App::Instance();
    struct Case {
        std::string descrizione, valore, printedValore;
        double x;
    };
    const Case cases[] = {
        {"Description", "Value", std::string(19, ' ') + "Value", 212},
        {"Voce", "Importo in euro, IVA inclusa", "Importo in euro, IVA inclusa",
         kHeadingFieldEnd - 28 * kCharWidth},
        {"", "", std::string(24, ' '), 212},
        {"Descrizione", "123456789012345678901234", "123456789012345678901234", 212},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valore);
        app.descrizione = c.descrizione;
        app.valore = c.valore;
        SetTape({{"Rent", "1", "+"}});
        log.clear();
        Print();

        ASSERT_GE(log.size(), 5u);
        EXPECT_EQ(log[1], Text(c.descrizione, 50, 80, kHeading));
        EXPECT_EQ(log[2], Text(c.printedValore, c.x, 80, kHeading));
        EXPECT_EQ(log[3], Rule(84));
        EXPECT_EQ(log[4], Text("Rent", 50, 105, kRow));
    }
    app.descrizione = "Description";
    app.valore = "Value";
}

// A row from page line l: its description's lines, the value and operator on line fieldLine
// (the value as drawn), and on a total the rule under its last line.
std::vector<std::string> RowOnLines(const std::vector<std::string>& lines,
                                    const std::string& drawnValue, const std::string& op, int l,
                                    size_t fieldLine = 0, bool rule = false) {
    std::vector<std::string> out;
    const size_t count = std::max(lines.size(), fieldLine + 1);
    for (size_t i = 0; i < count; ++i) {
        const double y = 105 + kH * double(l + int(i));
        if (i < lines.size()) out.push_back(Text(lines[i], 50, y, kRow));
        if (i == fieldLine) {
            out.push_back(drawnValue);
            out.push_back(Text(op, 455, y, kRow));
        }
    }
    if (rule) out.push_back(Rule(107 + kH * double(l + int(count) - 1)));
    return out;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

const std::string kSeventy =
    "Quarterly service charge for the office printer, paper and toner, June";

struct WrapCase {
    const char* name;
    std::string description, cell, printed;  // printed: the value's text
    std::vector<std::string> lines;
    size_t fieldLine;
};

// A description that would reach its value's first character goes on over further lines of
// its own column, and the next row comes after them.
TEST_F(PrintTape, ADescriptionStopsShortOfItsValue) {
    ASSERT_EQ(kSeventy.size(), 70u);
    const std::string huge = "1" + std::string(300, '0');
    const std::string e = "\xc3\xa9";  // two bytes, one character
    std::string e33, e7;
    for (int i = 0; i < 33; ++i) e33 += e;
    for (int i = 0; i < 7; ++i) e7 += e;
    const std::string e40 = e33 + e7;
    const WrapCase cases[] = {
        {"fits beside", "Rent", "1234.5", "1234.5", {"Rent"}, 0},
        // The value's first character stands at 290; a description ending there touches it.
        {"ends short of a full field",
         std::string(23, 'x'),
         "1234567890123.25",
         "1234567890123.25",
         {std::string(23, 'x')},
         0},
        {"touches a full field",
         std::string(24, 'x'),
         "1234567890123.25",
         "1234567890123.25",
         {std::string(23, 'x'), "x"},
         0},
        // The column runs from 50 to the value's first character at 390: 33 characters.
        {"breaks at spaces",
         kSeventy,
         "1234.5",
         "1234.5",
         {"Quarterly service charge for the", "office printer, paper and toner,", "June"},
         0},
        {"breaks inside a word too long for a line",
         "Supercalifragilisticexpialidocious and more",
         "1234.5",
         "1234.5",
         {"Supercalifragilisticexpialidociou", "s and more"},
         0},
        {"breaks between characters, not bytes", e40, "1234.5", "1234.5", {e33, e7}, 0},
        {"keeps its own spaces but the one it breaks at",
         "Rent  and   heating for the whole flat",
         "1234.5",
         "1234.5",
         {"Rent  and   heating for the whole", "flat"},
         0},
        // A value of 26 characters starts at 190, leaving 13 characters.
        {"narrows beside a long value",
         "Loan from the bank, ten years",
         "10000000000000000000000000",
         "10000000000000000000000000",
         {"Loan from the", "bank, ten", "years"},
         0},
        // A value of 30 starts at 150: too little room, so the description takes its usual
        // column (up to 290) on lines above the value.
        {"goes above a value that leaves too little room",
         "Quarterly service charge for the office printer",
         "1" + std::string(29, '0'),
         "1" + std::string(29, '0'),
         {"Quarterly service", "charge for the office", "printer"},
         3},
        {"goes above a value reaching past the page", "Loan", huge, huge, {"Loan"}, 1},
        {"an empty description stays beside any value", "", huge, huge, {""}, 0},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetTape({{c.description, c.cell, "+"}, {"next", "1", "="}});
        log.clear();
        Print();

        std::vector<std::string> expected = RowOnLines(
            c.lines, PrintedValue(c.printed, 105 + kH * double(c.fieldLine)), "+", 0, c.fieldLine);
        const int next = int(std::max(c.lines.size(), c.fieldLine + 1));
        Append(expected, PrintedRow("next", "1", "=", next, false));
        expected.push_back(Rule(109 + kH * next));
        // The longest values reach past the page, which is then scaled down.
        EXPECT_EQ(c.printed == huge ? Unplaced(Body()) : Body(), expected);
        EXPECT_TRUE(AllInside());
    }
}

// Continuation lines count against the page's budget of kN + 1 lines, and a row's lines stay
// on one page.
TEST_F(PrintTape, ContinuationLinesCountAgainstThePage) {
    const std::vector<std::string> seventy = {"Quarterly service charge for the",
                                              "office printer, paper and toner,", "June"};
    for (int before : {kN - 2, kN - 1}) {
        SCOPED_TRACE(before);
        std::vector<Row> rows = Numbered(before);
        rows.push_back({kSeventy, "1234.5", "+"});
        rows.push_back({"last", "1", "="});
        SetTape(rows);
        log.clear();
        Print();

        std::vector<std::string> expected = Head();
        for (int j = 0; j < before; ++j)
            Append(expected, PrintedRow("row " + std::to_string(j), "1", "+", j, false));
        int l = before;
        if (before + 2 > kN) {  // its three lines no longer fit: all go over
            expected.push_back("page");
            l = 0;
        }
        Append(expected, RowOnLines(seventy, PrintedValue("1234.5", 105 + kH * l), "+", l));
        l += 3;
        if (l > kN) {
            expected.push_back("page");
            l = 0;
        }
        Append(expected, PrintedRow("last", "1", "=", l, false));
        expected.push_back(Rule(109 + kH * l));
        EXPECT_EQ(log, expected);
    }
}

TEST_F(PrintTape, ATotalRuleGoesUnderTheLastLineOfItsRow) {
    App& app = App::Instance();
    app.totale = "Total of the quarter for the office printer and paper";
    SetTape({{"", "12", "+"}, {"", "3", "="}, {app.totale, "15", ""}, {"", "1", "+"}});
    Print();

    std::vector<std::string> expected = PrintedRow("", "12", "+", 0, false);
    Append(expected, PrintedRow("", "3", "=", 1, false));
    // "15" starts at 430: 37 characters to a line.
    Append(expected, RowOnLines({"Total of the quarter for the office", "printer and paper"},
                                PrintedValue("15", 105 + kH * 2), "", 2, 0, true));
    Append(expected, PrintedRow("", "1", "+", 4, false));
    expected.push_back(Rule(109 + kH * 4));
    EXPECT_EQ(Body(), expected);
    app.totale = "Tot.";
}

// A row longer than a page is not held back; it goes on over the page break, every word of it.
TEST_F(PrintTape, ARowLongerThanAPageGoesOnOverTheBreak) {
    std::vector<std::string> words;
    for (int i = 0; i < 45; ++i)
        words.push_back("w" + std::to_string(100 + i) + std::string(26, 'x'));
    std::string description;
    for (const std::string& word : words) description += (description.empty() ? "" : " ") + word;
    std::vector<Row> rows = Numbered(3);
    rows.push_back({description, "7", "+"});
    rows.push_back({"last", "1", "="});
    SetTape(rows);
    Print();

    std::vector<std::string> expected = Head();
    for (int j = 0; j < 3; ++j)
        Append(expected, PrintedRow("row " + std::to_string(j), "1", "+", j, false));
    int l = 3;
    for (size_t i = 0; i < words.size(); ++i) {
        if (l > kN) {
            expected.push_back("page");
            l = 0;
        }
        expected.push_back(Text(words[i], 50, 105 + kH * l, kRow));
        if (i == 0)
            Append(expected, {PrintedValue("7", 105 + kH * l), Text("+", 455, 105 + kH * l, kRow)});
        ++l;
    }
    Append(expected, PrintedRow("last", "1", "=", l, false));
    expected.push_back(Rule(109 + kH * l));
    EXPECT_EQ(log, expected);
    EXPECT_EQ(std::count(log.begin(), log.end(), "page"), 1);
}

// A description heading that would reach the value heading goes on over further lines; they
// push the heading rule and the first page's rows down and take rows' places on that page.
TEST_F(PrintTape, ALongDescriptionHeadingPushesTheRowsDown) {
    App& app = App::Instance();
    struct Case {
        const char* name;
        std::string descrizione, valore;
        std::vector<std::string> expectedHead;  // after the date line
    };
    const std::string wide = "Amount in euro, VAT included, as charged";
    ASSERT_EQ(wide.size(), 40u);
    const Case cases[] = {
        // "Value" starts at 402: 35 characters to a line.
        {"wraps beside the value heading",
         "Description of the expense, with VAT and notes",
         "Value",
         {Text("Description of the expense, with", 50, 80, kHeading),
          Text(Pad("Value", 24), 212, 80, kHeading), Text("VAT and notes", 50, 80 + kH, kHeading),
          Rule(84 + kH)}},
        // A value heading of 40 starts at 52: the description heading goes above it.
        {"goes above a value heading that leaves too little room",
         "Description",
         wide,
         {Text("Description", 50, 80, kHeading),
          Text(wide, kHeadingFieldEnd - 400, 80 + kH, kHeading), Rule(84 + kH)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.descrizione = c.descrizione;
        app.valore = c.valore;
        for (int rows : {0, kN, kN + 1}) {
            SCOPED_TRACE(rows);
            SetTape(Numbered(rows));
            log.clear();
            Print();

            std::vector<std::string> expected = {Text(dateAtDialog, 50, 40, kDate)};
            Append(expected, c.expectedHead);
            int l = 1;
            for (int j = 0; j < rows; ++j) {
                if (l > kN) {
                    expected.push_back("page");
                    l = 0;
                }
                Append(expected, PrintedRow("row " + std::to_string(j), "1", "+", l, false));
                ++l;
            }
            expected.push_back(Rule(109 + kH * (l - 1)));
            EXPECT_EQ(log, expected);
        }
    }
    app.descrizione = "Description";
    app.valore = "Value";
}

TEST_F(PrintTape, TotalRowsFromRealKeysPrintPlainWithAnEmptyOperator) {
    for (const char* key : {"1", "2", "+", "3", "="})
        for (tk::RectControl* c : w->Controls())
            if (auto* b = dynamic_cast<tk::BevelButton*>(c); b && b->Caption() == key) Click(b);
    ASSERT_TRUE(w->ListBox1()->CellItalic(2, 1));
    Print();

    std::vector<std::string> expected;
    for (const auto& part :
         {PrintedRow("", "12", "+", 0, false), PrintedRow("", "3", "=", 1, false),
          PrintedRow("Tot.", "15", "", 2, true)})
        expected.insert(expected.end(), part.begin(), part.end());
    expected.push_back(Rule(109 + kH * 2));
    EXPECT_EQ(Body(), expected);
}

TEST_F(PrintTape, CancellingTheDialogPrintsNothingAndChangesNothing) {
    const std::vector<Row> rows = {{"", "12", "+"}, {"", "3", "="}, {"Tot.", "15", ""}};
    SetTape(rows);
    w->ListBox1()->SetListIndex(1);
    w->LCD()->SetText("15");
    const App& app = App::Instance();
    const std::vector<std::string> settings = {app.descrizione, app.valore, app.totale,
                                               app.decimalFormat};
    cancel = true;

    Print();

    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(Tape() == rows);
    EXPECT_EQ(w->ListBox1()->ListIndex(), 1);
    EXPECT_EQ(w->LCD()->Text(), "15");
    EXPECT_EQ(
        (std::vector<std::string>{app.descrizione, app.valore, app.totale, app.decimalFormat}),
        settings);
    EXPECT_TRUE(ReportedErrors().empty());

    // The next press is a new job from the first page.
    cancel = false;
    Print();
    EXPECT_EQ(dialogs, 2);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], Text(dateAtDialog, 50, 40, kDate));
}

TEST_F(PrintTape, ALongResultFromRealKeysPrintsWhole) {
    for (const char* key : {"0", "-", "1", "2", "3", "4", "5", "6", "7", "8",
                            "9", "0", "1", "2", "3", "4", "5", "6", "7", "="})
        for (tk::RectControl* c : w->Controls())
            if (auto* b = dynamic_cast<tk::BevelButton*>(c); b && b->Caption() == key) Click(b);
    ASSERT_EQ(w->ListBox1()->ListCount(), 3);
    ASSERT_EQ(w->ListBox1()->Cell(2, 1), "-12345678901234568");
    Print();

    std::vector<std::string> expected = PrintedRow("", "0", "-", 0, false);
    // 17 digits: the nearest Double ends in 8, and the text is one character too long.
    Append(expected, RowOnLines({""}, PrintedValue("12345678901234568", 105 + kH), "=", 1));
    Append(expected,
           RowOnLines({"Tot."}, PrintedValue("-12345678901234568", 105 + kH * 2), "", 2, 0, true));
    expected.push_back(Rule(109 + kH * 2));
    EXPECT_EQ(Body(), expected);
}

// The page is scaled only where what it holds does not fit the printable area, uniformly,
// just enough, and moved right or down by what lies left of or above the origin.
TEST(FitTransform, ScalesDownJustEnoughAndMovesInWhatLiesOutside) {
    struct Case {
        const char* name;
        tk::Extent drawn;
        tk::PageTransform expected;
    };
    const Case cases[] = {
        {"inside", {50, 29, 470, 780, false}, {1, 0, 0}},
        {"touching the edges", {0, 0, 500, 800, false}, {1, 0, 0}},
        {"nothing drawn", {}, {1, 0, 0}},
        {"too tall", {50, 29, 470, 1000, false}, {0.8, 0, 0}},
        {"too wide", {50, 29, 1000, 780, false}, {0.5, 0, 0}},
        {"too wide and taller still", {50, 29, 1000, 2000, false}, {0.4, 0, 0}},
        {"left of the origin, narrow enough", {-20, 29, 470, 780, false}, {1, 20, 0}},
        {"left of the origin and too wide", {-1500, 29, 500, 780, false}, {0.25, 375, 0}},
        {"above the origin", {50, -100, 470, 700, false}, {1, 0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tk::PageTransform t = FitTransform(c.drawn, 500, 800);
        EXPECT_DOUBLE_EQ(t.scale, c.expected.scale);
        EXPECT_DOUBLE_EQ(t.dx, c.expected.dx);
        EXPECT_DOUBLE_EQ(t.dy, c.expected.dy);
    }
}

// ---- real papers ----

// The tape for the paper tests: a full first page of ordinary rows, a value longer than its
// field, 70-character descriptions (one standing on the last line of the second page, so that
// it goes over to the third) and a total at the end.
std::vector<Row> PaperTape(int perPage) {
    const char* values[] = {"12.5", "1234.75", "3", "-0.25", "98765.43"};
    std::vector<Row> rows;
    for (int i = 0; i < 2 * perPage + 8; ++i)
        rows.push_back({"item " + std::to_string(i), values[i % 5], "+"});
    rows[7].value = "-12345678901234568";
    rows[size_t(2 * perPage + 1)].description = kSeventy;
    rows[size_t(2 * perPage + 4)].description = kSeventy;
    rows.back() = {"Tot.", "12345.5", ""};
    return rows;
}

// The line budget of a paper's surface, measured the way the printout measures it.
std::pair<double, int> Budget(const std::string& path, tk::Paper paper) {
    auto probe = tk::OpenPdfGraphics(path, paper);
    probe->SetTextFont("Monaco");
    probe->SetTextSize(16);
    const double h = probe->TextHeight();
    return {h, int(std::trunc(672 / h))};
}

struct PaperCase {
    const char* name;
    tk::Paper paper;
    bool fits;  // the printout fits the printable area as it is
};

// Through the printing seam on the printable areas of real papers, measured in the real
// fonts: every row is there, whole and on the lines its page allows, and every text and line
// is inside the printable area; where the printout does not fit as it is, all of it is scaled
// down alike, just enough.
TEST_F(PrintTape, EveryPaperGetsTheWholePrintoutInsideItsPrintableArea) {
    using tk::PaperSize;
    const PaperCase cases[] = {
        {"A4", {PaperSize::A4, false}, true},
        {"Letter", {PaperSize::Letter, false}, false},
        {"Legal", {PaperSize::Legal, false}, true},
        {"A5", {PaperSize::A5, false}, false},
        {"A4 landscape", {PaperSize::A4, true}, false},
    };
    for (const PaperCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [h, n] = Budget(scratch.filePath("probe.pdf").toStdString(), c.paper);
        const std::vector<Row> rows = PaperTape(n);
        SetTape(rows);
        paper = c.paper;
        log.clear();
        Print();

        ASSERT_GT(marks.size(), 4u);
        const tk::PageTransform t = marks.front().transform;
        for (const Mark& m : marks) ASSERT_EQ(m.transform, t) << "one scale for the whole job";
        EXPECT_TRUE(AllInside());
        if (c.fits) {
            EXPECT_EQ(t, tk::PageTransform());
        } else {
            EXPECT_LT(t.scale, 1);
            double right = 0, bottom = 0;
            for (const Mark& m : marks)
                right = std::max(right, m.right), bottom = std::max(bottom, m.bottom);
            EXPECT_TRUE(std::abs(right - area.first) < 1e-6 ||
                        std::abs(bottom - area.second) < 1e-6)
                << "scaled no more than it takes: " << right << " x " << bottom << " in "
                << area.first << " x " << area.second;
        }

        // Where each row should go: a page holds n + 1 lines, and a row's lines stay together.
        // Then walk the marks row by row: description lines, value, operator, total rule.
        size_t k = 4;  // after the date, the headings and the heading rule
        int expectedPage = 0, expectedLine = 0;
        bool moved = false;  // a row went over to the next page to keep its lines together
        double valueEnd = -1;
        for (size_t j = 0; j < rows.size(); ++j) {
            SCOPED_TRACE(rows[j].description);
            ASSERT_LT(k + 2, marks.size());
            std::vector<const Mark*> lines = {&marks[k]};
            const Mark& value = marks[k + 1];
            const Mark& op = marks[k + 2];
            k += 3;
            std::string joined = lines[0]->text;
            while (joined.size() < rows[j].description.size() && k < marks.size() &&
                   !marks[k].isLine && marks[k].x == 50) {
                lines.push_back(&marks[k++]);
                joined += " " + lines.back()->text;
            }
            EXPECT_EQ(joined, rows[j].description) << "every character, in order";
            const std::string shown = tk::Format(tk::Val(rows[j].value), "-#.##");
            EXPECT_EQ(value.text.substr(value.text.find_first_not_of(' ')), shown);
            if (valueEnd < 0) valueEnd = value.right;
            EXPECT_NEAR(value.right, valueEnd, 1e-6) << "values end on the field's right end";
            EXPECT_EQ(op.text, rows[j].op);
            EXPECT_EQ(op.y, value.y);
            EXPECT_EQ(op.y, lines[0]->y);

            const int count = int(lines.size());
            if (expectedLine > 0 && expectedLine + count - 1 > n) {
                moved = moved || expectedLine <= n;
                ++expectedPage;
                expectedLine = 0;
            }
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(lines[size_t(i)]->page, expectedPage);
                EXPECT_NEAR(lines[size_t(i)]->y, 105 + h * (expectedLine + i), 1e-9);
                EXPECT_LT(lines[size_t(i)]->right, value.visibleLeft) << "stops short of the value";
            }
            expectedLine += count;
            if (rows[j].description == "Tot.") {
                ASSERT_LT(k, marks.size());
                EXPECT_TRUE(marks[k].isLine);
                EXPECT_NEAR(marks[k++].y, 107 + h * (expectedLine - 1), 1e-9);
            }
        }
        ASSERT_EQ(k + 1, marks.size());
        EXPECT_TRUE(marks[k].isLine);
        EXPECT_NEAR(marks[k].y, 109 + h * (expectedLine - 1), 1e-9);
        EXPECT_EQ(std::count(log.begin(), log.end(), "page"), expectedPage);
        EXPECT_EQ(expectedPage, 2);
        EXPECT_TRUE(moved);
    }
    paper.reset();
}

// A value of 301 characters reaches far left of the paper: the page moves right and shrinks
// until all of it is on the page.
TEST_F(PrintTape, A301DigitValueIsScaledOntoThePage) {
    paper = tk::Paper{tk::PaperSize::A4, false};
    SetTape({{"Loan", "1" + std::string(300, '0'), "+"}, {"", "1", "="}});
    Print();

    const tk::PageTransform t = marks.front().transform;
    EXPECT_LT(t.scale, 0.25);
    EXPECT_GT(t.dx, 0);
    EXPECT_TRUE(AllInside());
    const auto whole = std::find_if(marks.begin(), marks.end(), [](const Mark& m) {
        return m.text == "1" + std::string(300, '0');
    });
    ASSERT_NE(whole, marks.end());
    EXPECT_NEAR(whole->left, 0, 1e-6) << "the value is the furthest left";
    paper.reset();
}

// ---- a real print ----

QString RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(PrintTape, APdfPrintReadsBackWithValuesLinedUpOnTheRight) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty() ||
        QStandardPaths::findExecutable("pdfinfo").isEmpty())
        GTEST_SKIP() << "pdftotext or pdfinfo is not installed";
    QTemporaryDir dir;
    const std::string pdf = dir.filePath("tape.pdf").toStdString();

    // The budget of this surface, measured the way the printout measures it.
    int n = 0;
    {
        auto probe = tk::OpenPdfGraphics(dir.filePath("probe.pdf").toStdString());
        ASSERT_NE(probe, nullptr);
        probe->SetTextFont("Monaco");
        probe->SetTextSize(16);
        n = int(672 / probe->TextHeight());
    }
    std::vector<Row> rows;
    const char* values[] = {"12.5", "1234.75", "3", "-0.25", "98765.43"};
    for (int i = 0; i < n + 2; ++i)
        rows.push_back({"item " + std::to_string(i), values[i % 5], i == n + 1 ? "=" : "+"});
    SetTape(rows);
    tk::SetPrinterDialogHook([&] {
        dateAtDialog = tk::Date().LongDate();
        return tk::OpenPdfGraphics(pdf);
    });

    Print();

    const QString info = RunTool("pdfinfo", {QString::fromStdString(pdf)});
    const auto pages = QRegularExpression(R"(Pages:\s+(\d+))").match(info);
    ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
    EXPECT_EQ(pages.captured(1).toInt(), 2);

    auto page = [&](int p) {
        return RunTool("pdftotext", {"-layout", "-f", QString::number(p), "-l", QString::number(p),
                                     QString::fromStdString(pdf), "-"});
    };
    const QString one = page(1), two = page(2);
    EXPECT_TRUE(one.contains(QString::fromStdString(dateAtDialog))) << one.toStdString();
    EXPECT_TRUE(one.contains("Description")) << one.toStdString();
    EXPECT_TRUE(one.contains("Value")) << one.toStdString();
    EXPECT_FALSE(two.contains("Description")) << two.toStdString();
    EXPECT_FALSE(two.contains("item 0 ")) << two.toStdString();

    // Every row's value ends in the same column of its page; the last row stands alone on
    // page two.
    std::vector<int> ends;
    for (int i = 0; i < n + 2; ++i) {
        const QString& text = i <= n ? one : two;
        const QString item = QString("item %1 ").arg(i);
        const QRegularExpression line("^\\s*" + QRegularExpression::escape(item) + "\\s+(\\S+)",
                                      QRegularExpression::MultilineOption);
        const auto m = line.match(text);
        ASSERT_TRUE(m.hasMatch()) << item.toStdString() << "\n" << text.toStdString();
        EXPECT_EQ(m.captured(1).toStdString(), values[i % 5]);
        const int lineStart = text.lastIndexOf('\n', m.capturedStart(1)) + 1;
        if (i <= n) ends.push_back(m.capturedEnd(1) - lineStart);
    }
    for (size_t i = 1; i < ends.size(); ++i) EXPECT_EQ(ends[i], ends[0]) << "row " << i;
    EXPECT_TRUE(ReportedErrors().empty());
}

// A real print on A5, read back word by word: every word is inside the printable area, none
// runs into another, every row and every character of the long description is there.
TEST_F(PrintTape, AnA5PdfHoldsTheWholePrintoutInsideItsPrintableArea) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty() ||
        QStandardPaths::findExecutable("pdfinfo").isEmpty())
        GTEST_SKIP() << "pdftotext or pdfinfo is not installed";
    const tk::Paper a5{tk::PaperSize::A5, false};
    const std::string pdf = scratch.filePath("a5.pdf").toStdString();
    const int n = Budget(scratch.filePath("probe.pdf").toStdString(), a5).second;
    const std::vector<Row> rows = PaperTape(n);
    SetTape(rows);
    tk::SetPrinterDialogHook([&] {
        dateAtDialog = tk::Date().LongDate();
        return tk::OpenPdfGraphics(pdf, a5);
    });
    Print();

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A5));
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Point);

    const QString info = RunTool("pdfinfo", {QString::fromStdString(pdf)});
    const auto pages = QRegularExpression(R"(Pages:\s+(\d+))").match(info);
    ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
    ASSERT_EQ(pages.captured(1).toInt(), 3);

    struct Word {
        QString text;
        double xMin, yMin, xMax, yMax;
        int page;
    };
    std::vector<Word> words;
    const QString boxes = RunTool("pdftotext", {"-bbox", QString::fromStdString(pdf), "-"});
    const QRegularExpression re(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    int page = -1;
    for (auto it = re.globalMatch(boxes); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0) == "<page ") {
            ++page;
            continue;
        }
        words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                         m.captured(3).toDouble(), m.captured(4).toDouble(), page});
    }
    ASSERT_FALSE(words.empty()) << boxes.toStdString();
    // pdftotext boxes a word with the PDF font's own ascent and descent, which differ from the
    // metrics the printout was laid out with by a rounding.
    constexpr double kRounding = 0.1;
    for (const Word& w : words) {
        EXPECT_GE(w.xMin, printable.left() - kRounding) << w.text.toStdString();
        EXPECT_LE(w.xMax, printable.right() + kRounding) << w.text.toStdString();
        EXPECT_GE(w.yMin, printable.top() - kRounding) << w.text.toStdString();
        EXPECT_LE(w.yMax, printable.bottom() + kRounding) << w.text.toStdString();
    }
    // No two words on a page overlap.
    for (size_t a = 0; a < words.size(); ++a)
        for (size_t b = a + 1; b < words.size(); ++b) {
            const Word &p = words[a], &q = words[b];
            const bool overlap = p.page == q.page && p.xMin < q.xMax && q.xMin < p.xMax &&
                                 p.yMin < q.yMax && q.yMin < p.yMax;
            EXPECT_FALSE(overlap) << p.text.toStdString() << " and " << q.text.toStdString();
        }
    // Every word of every row is there, and nothing else; the long description's words in order.
    QStringList all;
    for (const Word& w : words) all << w.text;
    QStringList expected = QString::fromStdString(dateAtDialog).split(' ', Qt::SkipEmptyParts);
    expected << "Description"
             << "Value";
    for (const Row& r : rows)
        expected << QString::fromStdString(r.description).split(' ', Qt::SkipEmptyParts)
                 << QString::fromStdString(tk::Format(tk::Val(r.value), "-#.##"))
                 << QString::fromStdString(r.op).split(' ', Qt::SkipEmptyParts);
    QStringList sortedAll = all, sortedExpected = expected;
    sortedAll.sort();
    sortedExpected.sort();
    EXPECT_EQ(sortedAll, sortedExpected) << all.join(' ').toStdString();
    qsizetype at = 0;
    for (const QString& word : QString::fromStdString(kSeventy).split(' ')) {
        at = all.indexOf(word, at);
        ASSERT_NE(at, -1) << word.toStdString() << " in " << all.join(' ').toStdString();
    }
}

}  // namespace
