// Printing the tape: every call the "Print" key makes on a page surface that records them, and
// one real print to a PDF file read back as text.

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app_support.h"
#include "calculator/window1.h"
#include "support.h"
#include "toolkit/graphics.h"
#include "toolkit/system.h"

using testing_support::Click;
using testing_support::ReportedErrors;
using testing_support::Settle;

namespace {

// The rows' font is 20 high, so a page takes trunc(672 / 20) + 1 = 34 rows. Other fonts get
// another height, so a budget measured in the wrong font shows.
constexpr double kH = 20;
constexpr int kN = 33;

// A page surface that writes down every call, with the font, size, style and colour in force.
class RecordingGraphics : public tk::Graphics {
  public:
    explicit RecordingGraphics(std::vector<std::string>& log) : log_(log) {}

    double TextHeight() override {
        return TextFont() == "Monaco" && TextSize() == 16 && !Bold() ? kH : 27;
    }
    void DrawString(const std::string& text, double x, double y, double wrapWidth,
                    bool condense) override {
        std::ostringstream s;
        s << "text '" << text << "' " << x << "," << y << " " << Style();
        if (wrapWidth != 0 || condense) s << " wrap " << wrapWidth << " condense " << condense;
        log_.push_back(s.str());
    }
    void DrawLine(double x1, double y1, double x2, double y2) override {
        std::ostringstream s;
        s << "line " << x1 << "," << y1 << " " << x2 << "," << y2 << " " << Colour();
        log_.push_back(s.str());
    }
    void NextPage() override { log_.push_back("page"); }

  private:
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
            return std::make_unique<RecordingGraphics>(log);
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
};

// Values are read back and formatted again with the pattern in force, in a field of 16.
TEST_F(PrintTape, ValuesAreFormattedAfreshAndCutToTheirLast16Characters) {
    const ValueCase cases[] = {
        {"2.50", "-#.000", "2.500"},
        {"2.57", "-#", "3"},
        {"2.5", "-#.##", "2.5"},
        {"-7", "-#.00", "-7.00"},
        {"1234567890123.5", "-#.00", "1234567890123.50"},    // exactly 16
        {"-12345678901234.5", "-#.00", "2345678901234.50"},  // 18, cut on the left
        {"", "-#.0", "0.0"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.cell + " " + c.pattern);
        App::Instance().decimalFormat = c.pattern;
        SetTape({{"", c.cell, "+"}});
        log.clear();
        Print();

        ASSERT_GE(Body().size(), 2u);
        EXPECT_EQ(Body()[1], Text(Pad(c.printed, 16), 290, 105, kRow));
        EXPECT_EQ(w->ListBox1()->Cell(0, 1), c.cell) << "the tape keeps its text";
    }
    App::Instance().decimalFormat = "-#.##";
}

TEST_F(PrintTape, HeadingsFillTheirFieldsAndDescriptionsPrintWhole) {
    App& app = App::Instance();
    const std::string longDescription(90, 'd');
    struct Case {
        std::string descrizione, valore, printedValore;
    };
    const Case cases[] = {
        {"Description", "Value", std::string(19, ' ') + "Value"},
        {"Voce", "Importo in euro, IVA inclusa", "rto in euro, IVA inclusa"},
        {"", "", std::string(24, ' ')},
        {longDescription, "123456789012345678901234", "123456789012345678901234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valore);
        app.descrizione = c.descrizione;
        app.valore = c.valore;
        SetTape({{longDescription, "1", "+"}});
        log.clear();
        Print();

        ASSERT_GE(log.size(), 5u);
        EXPECT_EQ(log[1], Text(c.descrizione, 50, 80, kHeading));
        EXPECT_EQ(log[2], Text(c.printedValore, 212, 80, kHeading));
        EXPECT_EQ(log[3], Rule(84));
        EXPECT_EQ(log[4], Text(longDescription, 50, 105, kRow));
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

}  // namespace
