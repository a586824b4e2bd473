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
