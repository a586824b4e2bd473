// Printing, checked through the PDF it produces.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "toolkit/graphics.h"
#include "toolkit/qt_support.h"

namespace {

// The tool's standard output, or a null string when it cannot be run.
QString RunTool(const QString& program, const QStringList& args) {
    if (QStandardPaths::findExecutable(program).isEmpty()) return QString();
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

#define REQUIRE_TOOL(name) \
    if (QStandardPaths::findExecutable(name).isEmpty()) GTEST_SKIP() << name " is not installed"

class PdfTest : public ::testing::Test {
  protected:
    QString pdf() const { return dir_.filePath("out.pdf"); }

    std::unique_ptr<tk::Graphics> Open() {
        auto g = tk::OpenPdfGraphics(pdf().toStdString());
        EXPECT_NE(g, nullptr);
        return g;
    }

    QString PageText(int page, bool layout = true) const {
        QStringList args = {"-f", QString::number(page), "-l", QString::number(page)};
        if (layout) args << "-layout";
        return RunTool("pdftotext", args << pdf() << "-");
    }

    int Pages() const {
        const auto m = QRegularExpression(R"(Pages:\s+(\d+))").match(RunTool("pdfinfo", {pdf()}));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    QTemporaryDir dir_;
};

TEST_F(PdfTest, TwoPagesKeepTheirTextApart) {
    REQUIRE_TOOL("pdftotext");
    REQUIRE_TOOL("pdfinfo");
    {
        auto g = Open();
        ASSERT_NE(g, nullptr);
        g->DrawString("sumDesk tape", 72, 72);
        g->DrawLine(72, 80, 300, 80);
        g->DrawString("Total 42.00", 72, 100);
        g->NextPage();
        g->DrawString("Second sheet", 72, 72);
    }
    EXPECT_EQ(Pages(), 2);
    const QString one = PageText(1), two = PageText(2);
    EXPECT_TRUE(one.contains("sumDesk tape")) << one.toStdString();
    EXPECT_TRUE(one.contains("Total 42.00")) << one.toStdString();
    EXPECT_FALSE(one.contains("Second sheet"));
    EXPECT_TRUE(two.contains("Second sheet")) << two.toStdString();
    EXPECT_FALSE(two.contains("sumDesk"));
}

// One unit is one point, and y is the baseline: words of two sizes drawn at the same y share
// their baseline (the bottom of pdftotext's box less the font's descent), not their top.
TEST_F(PdfTest, UnitsArePointsAndYIsTheBaseline) {
    REQUIRE_TOOL("pdftotext");
    {
        auto g = Open();
        ASSERT_NE(g, nullptr);
        g->SetTextFont("Monaco");
        g->SetTextSize(12);
        g->DrawString("alpha", 50, 100);
        g->DrawString("omega", 250, 400);
        g->SetTextSize(30);
        g->DrawString("BIG", 150, 100);
    }
    const QString boxes = RunTool("pdftotext", {"-bbox", pdf(), "-"});
    ASSERT_FALSE(boxes.isEmpty());
    struct Box {
        double xMin = 0, yMin = 0, yMax = 0;
    };
    auto box = [&](const QString& word) {
        const QRegularExpression re(
            QString(R"re(xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">%1<)re")
                .arg(word));
        const auto m = re.match(boxes);
        EXPECT_TRUE(m.hasMatch()) << word.toStdString() << " in " << boxes.toStdString();
        return Box{m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble()};
    };
    const Box alpha = box("alpha"), omega = box("omega"), big = box("BIG");
    EXPECT_NEAR(omega.xMin - alpha.xMin, 200, 0.5);
    EXPECT_NEAR(omega.yMin - alpha.yMin, 300, 0.5);
    const double small = QFontMetricsF(tk::MakeFont("Monaco", 12)).descent();
    const double large = QFontMetricsF(tk::MakeFont("Monaco", 30)).descent();
    EXPECT_NEAR(alpha.yMax - small, big.yMax - large, 0.5);
    EXPECT_LT(big.yMin, alpha.yMin - 10);
}

TEST_F(PdfTest, FixedPitchFieldsLineUpAtTheRight) {
    REQUIRE_TOOL("pdftotext");
    EXPECT_TRUE(QFontInfo(tk::MakeFont("Monaco", 16)).fixedPitch());
    {
        auto g = Open();
        ASSERT_NE(g, nullptr);
        g->SetTextFont("Monaco");
        g->SetTextSize(16);
        g->DrawString("           12.50", 100, 100);
        g->DrawString("          1234.5", 100, 100 + g->TextHeight());
        g->DrawString("     -1111111.25", 100, 100 + 2 * g->TextHeight());
    }
    const QStringList lines = PageText(1).split('\n');
    int ends[3] = {-1, -1, -1};
    const char* values[3] = {"12.50", "1234.5", "-1111111.25"};
    for (int i = 0; i < 3; ++i)
        for (const QString& line : lines)
            if (line.contains(values[i]))
                ends[i] = line.indexOf(values[i]) + int(strlen(values[i]));
    EXPECT_NE(ends[0], -1);
    EXPECT_EQ(ends[0], ends[1]);
    EXPECT_EQ(ends[0], ends[2]);
}

TEST_F(PdfTest, AWrapWidthBreaksBetweenWords) {
    REQUIRE_TOOL("pdftotext");
    {
        auto g = Open();
        ASSERT_NE(g, nullptr);
        g->SetTextFont("Monaco");
        const double width =
            QFontMetricsF(tk::MakeFont("Monaco", g->TextSize())).horizontalAdvance("Thank you for");
        g->DrawString("Thank you for using sumDesk", 72, 72, width + 1);
    }
    QStringList lines = PageText(1, false).split('\n', Qt::SkipEmptyParts);
    for (QString& l : lines) l = l.trimmed();
    lines.removeAll(QString("\f"));
    lines.removeAll(QString());
    EXPECT_EQ(lines, (QStringList{"Thank you for", "using sumDesk"}));
}

// The boxes pdftotext gives the words of a PDF, by word.
struct WordBox {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
std::map<QString, WordBox> WordBoxes(const QString& pdf, int page) {
    const QString boxes = RunTool(
        "pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    const QRegularExpression re(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<)re");
    std::map<QString, WordBox> out;
    for (auto it = re.globalMatch(boxes); it.hasNext();) {
        const auto m = it.next();
        out[m.captured(5)] = {m.captured(1).toDouble(), m.captured(2).toDouble(),
                              m.captured(3).toDouble(), m.captured(4).toDouble()};
    }
    return out;
}

struct PaperCase {
    const char* name;
    tk::Paper paper;
    double width, height;  // the sheet, in points
};

// The surface's area is the sheet less its margins: a word drawn at its top left corner and
// one ending at its bottom right corner span exactly Width x Height on the sheet.
TEST_F(PdfTest, WidthAndHeightAreThePrintableAreaOfThePaper) {
    REQUIRE_TOOL("pdftotext");
    REQUIRE_TOOL("pdfinfo");
    using tk::PaperSize;
    const PaperCase cases[] = {
        {"A4", {PaperSize::A4, false}, 595.276, 841.89},
        {"Letter", {PaperSize::Letter, false}, 612, 792},
        {"Legal", {PaperSize::Legal, false}, 612, 1008},
        {"A5", {PaperSize::A5, false}, 419.528, 595.276},
        {"A4 landscape", {PaperSize::A4, true}, 841.89, 595.276},
    };
    for (const PaperCase& c : cases) {
        SCOPED_TRACE(c.name);
        double width = 0, height = 0;
        {
            auto g = tk::OpenPdfGraphics(pdf().toStdString(), c.paper);
            ASSERT_NE(g, nullptr);
            width = g->Width();
            height = g->Height();
            g->SetTextFont("Monaco");
            g->SetTextSize(16);
            const double ascent = g->TextAscent(), descent = g->TextHeight() - ascent;
            EXPECT_GT(ascent, descent);
            EXPECT_GT(descent, 0);
            g->DrawString("NW", 0, ascent);
            g->DrawString("SE", width - g->StringWidth("SE"), height - descent);
        }
        const auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)")
                              .match(RunTool("pdfinfo", {pdf()}));
        ASSERT_TRUE(size.hasMatch());
        EXPECT_NEAR(size.captured(1).toDouble(), c.width, 1);
        EXPECT_NEAR(size.captured(2).toDouble(), c.height, 1);
        EXPECT_LT(width, c.width);
        EXPECT_GT(width, c.width - 72);
        EXPECT_LT(height, c.height);
        EXPECT_GT(height, c.height - 72);

        auto words = WordBoxes(pdf(), 1);
        ASSERT_EQ(words.count("NW"), 1u);
        ASSERT_EQ(words.count("SE"), 1u);
        const WordBox nw = words["NW"], se = words["SE"];
        EXPECT_GT(nw.xMin, 0);
        EXPECT_GT(nw.yMin, 0);
        EXPECT_LT(se.xMax, c.width);
        EXPECT_LT(se.yMax, c.height);
        EXPECT_NEAR(se.xMax - nw.xMin, width, 0.1);
        EXPECT_NEAR(se.yMax - nw.yMin, height, 0.5);
    }
}

// A transform scales and moves what is drawn after it, on later pages too: text drawn at 20
// under a scale of 0.5 lands as text of 10 drawn where the transform maps it. What the
// surface measures stays in untransformed units.
TEST_F(PdfTest, ATransformScalesAndMovesWhatIsDrawnAfterIt) {
    REQUIRE_TOOL("pdftotext");
    {
        auto g = Open();
        ASSERT_NE(g, nullptr);
        g->SetTextFont("Monaco");
        g->SetTextSize(10);
        g->DrawString("south", 90, 210);
        g->NextPage();
        g->SetTextSize(20);
        const double width = g->StringWidth("south"), height = g->TextHeight();
        g->SetTransform({0.5, 40, 60});
        EXPECT_EQ(g->StringWidth("south"), width);
        EXPECT_EQ(g->TextHeight(), height);
        g->DrawString("south", 100, 300);
        g->NextPage();
        EXPECT_EQ(g->Transform(), (tk::PageTransform{0.5, 40, 60}));
        g->DrawString("south", 100, 300);
    }
    for (int page : {2, 3}) {
        SCOPED_TRACE(page);
        auto direct = WordBoxes(pdf(), 1), placed = WordBoxes(pdf(), page);
        ASSERT_EQ(direct.count("south"), 1u);
        ASSERT_EQ(placed.count("south"), 1u);
        EXPECT_NEAR(placed["south"].xMin, direct["south"].xMin, 0.05);
        EXPECT_NEAR(placed["south"].xMax, direct["south"].xMax, 0.05);
        EXPECT_NEAR(placed["south"].yMin, direct["south"].yMin, 0.05);
        EXPECT_NEAR(placed["south"].yMax, direct["south"].yMax, 0.05);
    }
}

TEST(Graphics, LineHeightIsSaneForTheTapeFont) {
    QTemporaryDir dir;
    auto g = tk::OpenPdfGraphics(dir.filePath("h.pdf").toStdString());
    ASSERT_NE(g, nullptr);
    g->SetTextFont("Monaco");
    g->SetTextSize(16);
    const double h = g->TextHeight();
    EXPECT_GE(h, 16);
    EXPECT_LE(h, 24);
    g->SetTextSize(8);
    EXPECT_LT(g->TextHeight(), h);
}

// Font, size, style and colour set on page one still apply on page two.
TEST_F(PdfTest, StateHoldsAcrossPages) {
    REQUIRE_TOOL("pdffonts");
    REQUIRE_TOOL("pdftoppm");
    {
        auto g = Open();
        ASSERT_NE(g, nullptr);
        g->SetTextFont("Monaco");
        g->SetTextSize(20);
        g->SetBold(true);
        g->SetForeColor(tk::RGB(255, 0, 0));
        g->DrawString("first", 72, 72);
        g->NextPage();
        EXPECT_EQ(g->TextFont(), "Monaco");
        EXPECT_EQ(g->TextSize(), 20);
        EXPECT_TRUE(g->Bold());
        EXPECT_EQ(g->ForeColor(), tk::RGB(255, 0, 0));
        g->DrawString("MMMMMMMM", 72, 72);
        for (int y = 100; y < 110; ++y) g->DrawLine(72, y, 272, y);
    }
    const QString family = QFontInfo(tk::MakeFont("Monaco", 20, true)).family().remove(' ');
    const QString fonts = RunTool("pdffonts", {"-f", "2", "-l", "2", pdf()});
    EXPECT_TRUE(fonts.contains(family + "-Bold", Qt::CaseInsensitive)) << fonts.toStdString();

    const QString prefix = dir_.filePath("page");
    RunTool("pdftoppm", {"-f", "2", "-l", "2", "-r", "72", "-png", "-singlefile", pdf(), prefix});
    const QImage page(prefix + ".png");
    ASSERT_FALSE(page.isNull());
    int red = 0, other = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c == Qt::white) continue;
            (c.red() > 200 && c.green() < 80 && c.blue() < 80) ? ++red : ++other;
        }
    EXPECT_GT(red, 200);
    EXPECT_LT(other, red);
}

TEST(Graphics, PrinterDialogHookStandsInForTheDialog) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("hooked.pdf").toStdString();
    int calls = 0;
    tk::SetPrinterDialogHook([&] {
        ++calls;
        return tk::OpenPdfGraphics(path);
    });
    { EXPECT_NE(tk::OpenPrinterDialog(), nullptr); }
    tk::SetPrinterDialogHook(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path)));

    tk::SetPrinterDialogHook([] { return std::unique_ptr<tk::Graphics>(); });
    EXPECT_EQ(tk::OpenPrinterDialog(), nullptr);
    tk::SetPrinterDialogHook(nullptr);
}

TEST(Graphics, UnwritablePdfPathGivesNoSurface) {
    EXPECT_EQ(tk::OpenPdfGraphics("/nonexistent-folder/x/out.pdf"), nullptr);
}

}  // namespace

// The real dialog: cancelling it gives no surface, also when the window it stands over goes
// while it is open.
TEST(Graphics, CancelledPrintDialogGivesNothing) {
    for (bool closeOwner : {false, true}) {
        SCOPED_TRACE(closeOwner);
        auto* owner = new QWidget;
        owner->show();
        QApplication::setActiveWindow(owner);
        QTimer::singleShot(50, [owner, closeOwner] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (closeOwner) delete owner;
            if (!closeOwner && dialog) dialog->close();
        });
        EXPECT_EQ(tk::OpenPrinterDialog(), nullptr);
        if (!closeOwner) delete owner;
    }
}
