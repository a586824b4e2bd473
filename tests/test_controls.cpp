// The control kinds on real widgets: design keys, what they draw, and what clicks and typing do.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "control_window.h"
#include "toolkit/bevel_button.h"
#include "toolkit/canvas.h"
#include "toolkit/check_box.h"
#include "toolkit/group_box.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/menu.h"
#include "toolkit/popup_menu.h"
#include "toolkit/push_button.h"
#include "toolkit/qt_support.h"
#include "toolkit/round_rectangle.h"
#include "toolkit/slider.h"
#include "toolkit/system.h"
#include "toolkit/text_field.h"

using testing_support::Bounds;
using testing_support::ControlTest;
using testing_support::ControlWindow;
using testing_support::Near;
using testing_support::Settle;
using testing_support::Snapshot;

namespace {

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);

// ---- design keys ----

struct KindCase {
    const char* kind;
    std::function<tk::RectControl*(ControlWindow&)> make;  // with every key the kind accepts
    std::function<void(tk::RectControl&)> check;           // a few keys that must show
};

template <class T>
std::function<tk::RectControl*(ControlWindow&)> Make(std::initializer_list<tk::Property> keys) {
    std::vector<tk::Property> design(keys);
    return [design](ControlWindow& w) {
        T* c = w.New<T>();
        w.AddControl("C", c);
        tk::SetProperties(*c, design.data(), design.size());
        return c;
    };
}

template <class W>
W* Q(tk::RectControl& c) {
    return dynamic_cast<W*>(tk::WidgetOf(c));
}

const std::vector<KindCase>& KindCases() {
    static const std::vector<KindCase> cases = {
        {"BevelButton",
         Make<tk::BevelButton>({{"Left", 10},
                                {"Top", 20},
                                {"Width", 80},
                                {"Height", 80},
                                {"Caption", "7"},
                                {"TextColor", tk::Color(0x112233)},
                                {"BackColor", tk::Color(0xDDDDDD)},
                                {"HasBackColor", true},
                                {"Bevel", 4},
                                {"CaptionAlign", 0},
                                {"CaptionDelta", 6},
                                {"AcceptFocus", false},
                                {"ButtonType", 0},
                                {"HasMenu", 0},
                                {"MenuValue", 0},
                                {"Value", false},
                                {"CaptionPlacement", 1},
                                {"IconAlign", 0},
                                {"IconDX", 0},
                                {"IconDY", 0},
                                {"TextFont", "Arial Black"},
                                {"TextSize", 72},
                                {"Bold", true},
                                {"Italic", false},
                                {"Underline", false},
                                {"TabIndex", 3},
                                {"TabStop", true},
                                {"LockLeft", true},
                                {"HelpTag", ""},
                                {"Visible", true},
                                {"Enabled", true}}),
         [](tk::RectControl& c) {
             auto& b = static_cast<tk::BevelButton&>(c);
             EXPECT_EQ(b.Caption(), "7");
             EXPECT_EQ(b.TextColor(), tk::Color(0x112233));
             EXPECT_EQ(b.CaptionAlign(), 0);
             EXPECT_EQ(b.CaptionDelta(), 6);
             EXPECT_EQ(tk::WidgetOf(c)->focusPolicy(), Qt::NoFocus);
             EXPECT_EQ(tk::WidgetOf(c)->geometry(), QRect(10, 20, 80, 80));
             EXPECT_EQ(tk::WidgetOf(c)->font().pixelSize(), 72);
         }},
        {"Label",
         Make<tk::Label>({{"Left", 5},
                          {"Top", 5},
                          {"Width", 200},
                          {"Height", 40},
                          {"Text", "Total"},
                          {"TextColor", tk::Color(0xFFFFFF)},
                          {"TextAlign", 2},
                          {"Multiline", true},
                          {"Transparent", false},
                          {"Selectable", false},
                          {"DataField", ""},
                          {"DataSource", ""},
                          {"Underline", true}}),
         [](tk::RectControl& c) {
             EXPECT_EQ(Q<QLabel>(c)->text(), "Total");
             EXPECT_TRUE(Q<QLabel>(c)->wordWrap());
             EXPECT_TRUE(Q<QLabel>(c)->font().underline());
         }},
        {"TextField",
         Make<tk::TextField>({{"Left", 5},
                              {"Top", 5},
                              {"Width", 200},
                              {"Height", 24},
                              {"Text", "12.5"},
                              {"ReadOnly", false},
                              {"LimitText", 24},
                              {"Alignment", 3},
                              {"TextColor", tk::Color(0x000000)},
                              {"BackColor", tk::Color(0xFFFFFF)},
                              {"Border", true},
                              {"Password", false},
                              {"CueText", "amount"},
                              {"UseFocusRing", true},
                              {"Mask", ""},
                              {"Format", ""},
                              {"AcceptTabs", false},
                              {"AutomaticallyCheckSpelling", false},
                              {"Transparent", false}}),
         [](tk::RectControl& c) {
             EXPECT_EQ(static_cast<tk::TextField&>(c).Text(), "12.5");
             EXPECT_EQ(Q<QLineEdit>(c)->placeholderText(), "amount");
             EXPECT_TRUE(Q<QLineEdit>(c)->alignment() & Qt::AlignRight);
         }},
        {"TextArea",
         Make<tk::TextArea>({{"Left", 5},
                             {"Top", 5},
                             {"Width", 200},
                             {"Height", 100},
                             {"Text", "line one\nline two"},
                             {"ReadOnly", true},
                             {"TextColor", tk::Color(0x000000)},
                             {"BackColor", tk::Color(0xFFFFFF)},
                             {"Multiline", true},
                             {"Styled", false},
                             {"ScrollbarVertical", true},
                             {"ScrollbarHorizontal", false},
                             {"Border", true},
                             {"LineSpacing", 1},
                             {"LineHeight", 0},
                             {"HideSelection", true},
                             {"AutomaticallyCheckSpelling", false},
                             {"UseFocusRing", true}}),
         [](tk::RectControl& c) {
             EXPECT_EQ(static_cast<tk::TextArea&>(c).Text(), "line one\nline two");
             EXPECT_TRUE(Q<QPlainTextEdit>(c)->isReadOnly());
         }},
        {"Listbox",
         Make<tk::Listbox>({{"Left", 5},
                            {"Top", 5},
                            {"Width", 300},
                            {"Height", 200},
                            {"ColumnCount", 3},
                            {"ColumnWidths", "50%,35%,15%"},
                            {"HasHeading", false},
                            {"HeadingIndex", -1},
                            {"InitialValue", "one\rtwo"},
                            {"GridLinesHorizontal", 0},
                            {"GridLinesVertical", 0},
                            {"DefaultRowHeight", -1},
                            {"ScrollBarVertical", true},
                            {"ScrollbarHorizontal", false},
                            {"AutoHideScrollbars", true},
                            {"SelectionType", 0},
                            {"RequiresSelection", false},
                            {"EnableDrag", false},
                            {"EnableDragReorder", false},
                            {"Hierarchical", false},
                            {"ShowDropIndicator", false},
                            {"Border", true},
                            {"UseFocusRing", false},
                            {"ColumnsResizable", false},
                            {"_ScrollOffset", 0},
                            {"_ScrollWidth", -1},
                            {"TextFont", "Monaco"},
                            {"TextSize", 14}}),
         [](tk::RectControl& c) {
             auto& l = static_cast<tk::Listbox&>(c);
             EXPECT_EQ(l.ColumnCount(), 3);
             EXPECT_EQ(l.ListCount(), 2);
             EXPECT_EQ(l.Cell(1, 0), "two");
         }},
        {"Slider",
         Make<tk::Slider>({{"Left", 5},
                           {"Top", 5},
                           {"Width", 200},
                           {"Height", 24},
                           {"Value", 40},
                           {"Minimum", 12},
                           {"Maximum", 64},
                           {"LineStep", 1},
                           {"PageStep", 4},
                           {"LiveScroll", true},
                           {"TickStyle", 0}}),
         [](tk::RectControl& c) {
             auto& s = static_cast<tk::Slider&>(c);
             EXPECT_EQ(s.Minimum(), 12);
             EXPECT_EQ(s.Maximum(), 64);
             EXPECT_EQ(s.Value(), 40);
             EXPECT_EQ(Q<QSlider>(c)->pageStep(), 4);
         }},
        {"GroupBox",
         Make<tk::GroupBox>({{"Left", 5},
                             {"Top", 5},
                             {"Width", 300},
                             {"Height", 200},
                             {"Caption", "Keys"},
                             {"TextSize", 24},
                             {"Bold", false},
                             {"Italic", false},
                             {"Underline", false},
                             {"TextFont", "System"},
                             {"TextUnit", 0}}),
         [](tk::RectControl& c) {
             EXPECT_EQ(Q<QGroupBox>(c)->title(), "Keys");
             EXPECT_EQ(Q<QGroupBox>(c)->font().pixelSize(), 24);
         }},
        {"RoundRectangle",
         Make<tk::RoundRectangle>({{"Left", 5},
                                   {"Top", 5},
                                   {"Width", 100},
                                   {"Height", 60},
                                   {"FillColor", tk::Color(0x00FF00)},
                                   {"BorderColor", tk::Color(0xFF0000)},
                                   {"BorderWidth", 2},
                                   {"OvalWidth", 20},
                                   {"OvalHeight", 20},
                                   {"Transparent", false}}),
         [](tk::RectControl& c) {
             auto& r = static_cast<tk::RoundRectangle&>(c);
             EXPECT_EQ(r.FillColor(), tk::Color(0x00FF00));
             EXPECT_EQ(r.OvalWidth(), 20);
         }},
        {"Canvas",
         Make<tk::Canvas>({{"Left", 5},
                           {"Top", 5},
                           {"Width", 64},
                           {"Height", 64},
                           {"EraseBackground", true},
                           {"DoubleBuffer", false},
                           {"AcceptTabs", false},
                           {"AcceptFocus", false},
                           {"UseFocusRing", false}}),
         [](tk::RectControl& c) { EXPECT_EQ(tk::WidgetOf(c)->focusPolicy(), Qt::NoFocus); }},
        {"PopupMenu",
         Make<tk::PopupMenu>({{"Left", 5},
                              {"Top", 5},
                              {"Width", 150},
                              {"Height", 20},
                              {"InitialValue", "Red\rGreen\rBlue"},
                              {"ListIndex", 1},
                              {"DataField", ""},
                              {"DataSource", ""}}),
         [](tk::RectControl& c) {
             EXPECT_EQ(Q<QComboBox>(c)->currentText(), "Green");
             EXPECT_EQ(Q<QComboBox>(c)->count(), 3);
         }},
        {"CheckBox",
         Make<tk::CheckBox>({{"Left", 5},
                             {"Top", 5},
                             {"Width", 150},
                             {"Height", 20},
                             {"Caption", "Print totals"},
                             {"Value", true},
                             {"State", 1},
                             {"DataField", ""},
                             {"DataSource", ""}}),
         [](tk::RectControl& c) {
             EXPECT_EQ(Q<QCheckBox>(c)->text(), "Print totals");
             EXPECT_TRUE(Q<QCheckBox>(c)->isChecked());
         }},
        {"PushButton",
         Make<tk::PushButton>({{"Left", 5},
                               {"Top", 5},
                               {"Width", 80},
                               {"Height", 24},
                               {"Caption", "OK"},
                               {"Default", true},
                               {"Cancel", false},
                               {"ButtonStyle", 0}}),
         [](tk::RectControl& c) {
             EXPECT_EQ(Q<QPushButton>(c)->text(), "OK");
             EXPECT_TRUE(Q<QPushButton>(c)->isDefault());
         }},
    };
    return cases;
}

class DesignKeys : public ControlTest {};

TEST_F(DesignKeys, EveryKindTakesItsKeysAndRefusesUnknownOnes) {
    for (const KindCase& kind : KindCases()) {
        SCOPED_TRACE(kind.kind);
        tk::RectControl* control = nullptr;
        ASSERT_NO_THROW(Open([&](ControlWindow& w) { control = kind.make(w); }));
        ASSERT_NE(control, nullptr);
        kind.check(*control);
        EXPECT_THROW(control->SetProperty("Captoin", "typo"), std::logic_error);
        EXPECT_THROW(control->SetProperty("NoSuchKey", 1), std::logic_error);
    }
}

// ---- BevelButton ----

class BevelButtonTest : public ControlTest {};

TEST_F(BevelButtonTest, ClickFiresActionOnceAndTakesTheFocusOnlyWhenItAcceptsFocus) {
    struct Case {
        bool acceptFocus;
        bool keyTakesFocus;
    };
    for (Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.acceptFocus);
        tk::Listbox* list = nullptr;
        tk::BevelButton* key = nullptr;
        Open([&](ControlWindow& w) {
            list = w.Add<tk::Listbox>("List", {{"Left", 100}, {"Width", 200}, {"Height", 100}});
            key = w.Add<tk::BevelButton>(
                "Key",
                {{"Width", 80}, {"Height", 80}, {"Caption", "+"}, {"AcceptFocus", c.acceptFocus}});
        });
        int presses = 0;
        key->Action = [&](tk::BevelButton&) { ++presses; };
        tk::WidgetOf(*list)->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), tk::WidgetOf(*list));

        testing_support::Click(key);
        EXPECT_EQ(presses, 1);
        EXPECT_EQ(QApplication::focusWidget() == tk::WidgetOf(*key), c.keyTakesFocus);
        EXPECT_EQ(QApplication::focusWidget() == tk::WidgetOf(*list), !c.keyTakesFocus);
        tk::OpenWindows().front()->Close();
        Settle();
    }
}

TEST_F(BevelButtonTest, CaptionIsDrawnWholeWhereItsAlignmentPutsIt) {
    struct Case {
        int64_t align, delta, width;
        double size;
        std::function<void(const QRect& glyph, int width)> check;
    };
    const std::vector<Case> cases = {
        // A 72-point bold caption in an 80-point key: whole, centred both ways.
        {3, 0, 80, 72,
         [](const QRect& g, int w) {
             EXPECT_GT(g.height(), 40);
             EXPECT_GT(g.top(), 0);
             EXPECT_LT(g.bottom(), 79);
             EXPECT_NEAR(g.center().x(), w / 2, 3);
             EXPECT_NEAR(g.center().y(), 40, 8);
         }},
        {7, 0, 200, 36, [](const QRect& g, int w) { EXPECT_NEAR(g.center().x(), w / 2, 3); }},
        {0, 12, 200, 36,
         [](const QRect& g, int) {
             EXPECT_GE(g.left(), 12);
             EXPECT_LE(g.left(), 12 + 8);
         }},
        {1, 0, 200, 36,
         [](const QRect& g, int w) {
             EXPECT_LE(g.right(), w - 1);
             EXPECT_GE(g.right(), w - 1 - 8);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        tk::BevelButton* key = nullptr;
        Open([&](ControlWindow& w) {
            key = w.Add<tk::BevelButton>("Key", {{"Width", c.width},
                                                 {"Height", 80},
                                                 {"Caption", "8"},
                                                 {"Bold", true},
                                                 {"TextSize", c.size},
                                                 {"TextColor", tk::Color(0xFF0000)},
                                                 {"BackColor", tk::Color(0xFFFFFF)},
                                                 {"HasBackColor", true},
                                                 {"CaptionAlign", c.align},
                                                 {"CaptionDelta", c.delta}});
        });
        const QRect glyph = Bounds(Snapshot(tk::WidgetOf(*key)), kRed);
        ASSERT_FALSE(glyph.isEmpty());
        c.check(glyph, int(c.width));
        tk::OpenWindows().front()->Close();
        Settle();
    }
}

TEST_F(BevelButtonTest, FaceShowsTheBackColorOnlyWhenAskedAndTheIconCentred) {
    for (bool has : {true, false}) {
        SCOPED_TRACE(has);
        tk::BevelButton* key = nullptr;
        Open([&](ControlWindow& w) {
            key = w.Add<tk::BevelButton>("Key", {{"Width", 80},
                                                 {"Height", 80},
                                                 {"BackColor", tk::Color(0x00FF00)},
                                                 {"HasBackColor", has}});
        });
        QPixmap blue(16, 16);
        blue.fill(kBlue);
        key->SetIcon(tk::PictureFromPixmap(blue));
        const QImage image = Snapshot(tk::WidgetOf(*key));
        EXPECT_EQ(Near(image.pixelColor(20, 40), kGreen, 30), has);
        EXPECT_EQ(Bounds(image, kBlue, 10), QRect(32, 32, 16, 16));
        tk::OpenWindows().front()->Close();
        Settle();
    }
}

// ---- Label ----

class LabelTest : public ControlTest {};

TEST_F(LabelTest, TextTakesItsColourAndAlignment) {
    struct Case {
        int64_t align;
        std::function<void(const QRect& text)> check;
    };
    const std::vector<Case> cases = {
        {0, [](const QRect& t) { EXPECT_LT(t.left(), 10); }},
        {1, [](const QRect& t) { EXPECT_NEAR(t.center().x(), 150, 4); }},
        {2, [](const QRect& t) { EXPECT_GT(t.right(), 290); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        tk::Label* label = nullptr;
        Open([&](ControlWindow& w) {
            label = w.Add<tk::Label>("L", {{"Width", 300},
                                           {"Height", 30},
                                           {"Text", "Subtotal"},
                                           {"TextSize", 20},
                                           {"TextColor", tk::Color(0xFF0000)},
                                           {"TextAlign", c.align}});
        });
        const QRect text = Bounds(Snapshot(tk::WidgetOf(*label)), kRed);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_LT(text.width(), 150);
        c.check(text);
        tk::OpenWindows().front()->Close();
        Settle();
    }
}

TEST_F(LabelTest, ALabelDrawsItsTextOverWhatIsBehindIt) {
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        ControlWindow* window = Open([&](ControlWindow& w) {
            const tk::Property back[] = {{"HasBackColor", true},
                                         {"BackColor", tk::Color(0x202040)}};
            tk::SetProperties(w, back);
            w.Add<tk::RoundRectangle>("Behind", {{"Width", 200},
                                                 {"Height", 100},
                                                 {"BorderWidth", 0},
                                                 {"FillColor", tk::Color(0xFF0000)}});
            w.Add<tk::Label>("Over", {{"Left", 50},
                                      {"Top", 20},
                                      {"Width", 100},
                                      {"Height", 40},
                                      {"Text", "M+"},
                                      {"TextColor", tk::Color(0xFFFFFF)},
                                      {"Transparent", transparent}});
        });
        const QImage image = Snapshot(tk::ContentOf(*window));
        const QColor under = image.pixelColor(145, 55);  // inside the label, away from its text
        EXPECT_TRUE(Near(under, kRed, 10));
        window->Close();
        Settle();
    }
}

TEST_F(LabelTest, PressOnALabelWithoutAHandlerReachesTheWindowBackground) {
    using Presses = std::vector<std::pair<int64_t, int64_t>>;
    struct Case {
        bool handler;
        Presses onLabel, onBackground;
    };
    for (const Case& c : {Case{false, {}, {{45, 36}}}, Case{true, {{5, 6}}, {}}}) {
        SCOPED_TRACE(c.handler);
        tk::Label* label = nullptr;
        ControlWindow* window = Open([&](ControlWindow& w) {
            label = w.Add<tk::Label>(
                "L", {{"Left", 40}, {"Top", 30}, {"Width", 100}, {"Height", 20}, {"Text", "Tax"}});
        });
        Presses onLabel;
        if (c.handler) {
            label->MouseDown = [&](tk::RectControl&, int64_t x, int64_t y) {
                onLabel.emplace_back(x, y);
                return true;
            };
        }
        QTest::mouseClick(tk::WidgetOf(*label), Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
        EXPECT_EQ(onLabel, c.onLabel);
        EXPECT_EQ(window->backgroundPresses, c.onBackground);
        window->Close();
        Settle();
    }
}

// ---- TextField and TextArea ----

class TextFieldTest : public ControlTest {
  protected:
    tk::TextField* OpenField(std::initializer_list<tk::Property> design) {
        tk::TextField* field = nullptr;
        Open([&](ControlWindow& w) {
            field = w.Add<tk::TextField>("F", {{"Width", 300}, {"Height", 24}});
            for (const tk::Property& p : design) field->SetProperty(p.key, p.value);
            // Somewhere for Tab to move the focus to.
            w.Add<tk::PushButton>("B", {{"Top", 40}, {"Width", 80}, {"Height", 24}});
        });
        tk::WidgetOf(*field)->setFocus();
        return field;
    }
};

TEST_F(TextFieldTest, ReadOnlyFieldTakesTheFocusButNoTyping) {
    struct Case {
        bool readOnly;
        const char* after;
        bool ownsEditor;
    };
    for (Case c : {Case{false, "12ab", true}, Case{true, "12", false}}) {
        SCOPED_TRACE(c.readOnly);
        tk::TextField* field = OpenField({{"Text", "12"}, {"ReadOnly", c.readOnly}});
        EXPECT_TRUE(tk::WidgetOf(*field)->hasFocus());
        QTest::keyClick(tk::WidgetOf(*field), Qt::Key_End);
        QTest::keyClicks(tk::WidgetOf(*field), "ab");
        EXPECT_EQ(field->Text(), c.after);
        EXPECT_EQ(tk::OwnsTextEditor(*field, QApplication::focusWidget()), c.ownsEditor);
        tk::OpenWindows().front()->Close();
        Settle();
    }
}

TEST_F(TextFieldTest, LimitBoundsTypingButNotTextSetByCode) {
    tk::TextField* field = OpenField({{"LimitText", 24}});
    QTest::keyClicks(tk::WidgetOf(*field), "1234567890123456789012345");
    EXPECT_EQ(field->Text(), "123456789012345678901234");

    const std::string longer = "this text is longer than the limit";
    field->SetText(longer);
    EXPECT_EQ(field->Text(), longer);
    QTest::keyClick(tk::WidgetOf(*field), Qt::Key_End);
    QTest::keyClicks(tk::WidgetOf(*field), "!");
    EXPECT_EQ(field->Text(), longer) << "typing may not make it longer still";
    QTest::keyClick(tk::WidgetOf(*field), Qt::Key_Backspace);
    EXPECT_EQ(field->Text(), longer.substr(0, longer.size() - 1)) << "deleting is fine";
    QTest::keyClick(tk::WidgetOf(*field), Qt::Key_Home);
    QTest::keyClick(tk::WidgetOf(*field), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClicks(tk::WidgetOf(*field), "T");
    EXPECT_EQ(field->Text(), "T" + longer.substr(1, longer.size() - 2)) << "replacing is fine";
}

TEST_F(TextFieldTest, TabsAndLineEndsNeverEnterTypedOrPasted) {
    struct Case {
        const char* what;
        std::function<void(QWidget*)> act;
        const char* after;
    };
    auto paste = [](const char* text) {
        return [text](QWidget* w) {
            QApplication::clipboard()->setText(QString::fromUtf8(text));
            QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
        };
    };
    const std::vector<Case> cases = {
        {"typed tab", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Tab); }, "x"},
        {"typed return", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }, "x"},
        {"typed enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier); },
         "x"},
        {"typed tab character", [](QWidget* w) { QTest::keyClicks(w, "a\tb"); }, "xab"},
        {"pasted tab", paste("a\tb"), "x"},
        {"pasted line feed", paste("a\nb"), "x"},
        {"pasted carriage return", paste("a\rb"), "x"},
        {"pasted line end", paste("a\r\nb"), "x"},
        {"pasted plain text", paste("ab"), "xab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tk::TextField* field = OpenField({{"Text", "x"}});
        QTest::keyClick(tk::WidgetOf(*field), Qt::Key_End);
        c.act(tk::WidgetOf(*field));
        EXPECT_EQ(field->Text(), c.after);
        tk::OpenWindows().front()->Close();
        Settle();
    }
}

TEST_F(TextFieldTest, ColoursFillTheFieldAndTheText) {
    tk::TextField* field = OpenField({{"Text", "MMMM"},
                                      {"TextSize", 18},
                                      {"TextColor", tk::Color(0xFF0000)},
                                      {"BackColor", tk::Color(0x0000FF)}});
    tk::WidgetOf(*field)->clearFocus();
    const QImage image = Snapshot(tk::WidgetOf(*field));
    EXPECT_TRUE(Near(image.pixelColor(280, 12), kBlue, 10));
    EXPECT_FALSE(Bounds(image, kRed).isEmpty());
}

TEST_F(TextFieldTest, TextAreaKeepsLinesAndHonoursReadOnly) {
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        tk::TextArea* area = nullptr;
        Open([&](ControlWindow& w) {
            area =
                w.Add<tk::TextArea>("A", {{"Width", 300}, {"Height", 120}, {"ReadOnly", readOnly}});
        });
        area->SetText("first\nsecond");
        tk::WidgetOf(*area)->setFocus();
        QTest::keyClick(tk::WidgetOf(*area), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(tk::WidgetOf(*area), "!");
        EXPECT_EQ(area->Text(), readOnly ? "first\nsecond" : "first\nsecond!");
        EXPECT_EQ(tk::OwnsTextEditor(*area, QApplication::focusWidget()), !readOnly);
        tk::OpenWindows().front()->Close();
        Settle();
    }
}

// A field without LimitText holds any length; Qt's own default of 32767 must not show through.
TEST_F(TextFieldTest, NoLengthLimitOfItsOwn) {
    std::string digits;
    while (digits.size() < 40000) digits += "0123456789";
    tk::TextField* field = OpenField({});
    field->SetText(digits);
    EXPECT_EQ(field->Text(), digits);
    QTest::keyClick(tk::WidgetOf(*field), Qt::Key_End);
    QTest::keyClicks(tk::WidgetOf(*field), "ab");
    EXPECT_EQ(field->Text(), digits + "ab");
    QApplication::clipboard()->setText("cd");
    QTest::keyClick(tk::WidgetOf(*field), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->Text(), digits + "abcd");

    // A limit past Qt's default still holds where it says.
    field->SetLimitText(40003);
    field->SetText(digits);
    QTest::keyClick(tk::WidgetOf(*field), Qt::Key_End);
    QTest::keyClicks(tk::WidgetOf(*field), "xyzw");
    EXPECT_EQ(field->Text(), digits + "xyz");
}

QAction* ActionTitled(const QList<QAction*>& actions, const QString& text) {
    for (QAction* a : actions)
        if (a->text() == text) return a;
    return nullptr;
}

// Clicks the menu titled menuText on the window's menu bar, then its item itemText.
void ChooseFromMenuBar(tk::Window& window, const QString& menuText, const QString& itemText) {
    QMenuBar* bar = tk::NativeWindowOf(window)->menuBar();
    ASSERT_TRUE(bar->isVisible()) << "the window shows no menu bar";
    QAction* menuAction = ActionTitled(bar->actions(), menuText);
    ASSERT_NE(menuAction, nullptr) << "no menu " << menuText.toStdString();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      bar->actionGeometry(menuAction).center());
    QMenu* menu = menuAction->menu();
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }))
        << menuText.toStdString() << " did not open";
    QAction* item = ActionTitled(menu->actions(), itemText);
    ASSERT_NE(item, nullptr) << "no item " << itemText.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
    ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
    Settle();
}

// Edit > Clear, chosen on the menu bar: the selection goes, and with none nothing changes.
class EditClearTest : public ControlTest {
  protected:
    void SetUp() override {
        ControlTest::SetUp();
        bar_ = std::make_unique<tk::MenuBar>();
        auto* menu = new tk::MenuItem;
        menu->SetName("EditMenu");
        menu->SetText("&Edit");
        bar_->Append(menu);
        auto* clear = new tk::MenuItem;
        clear->SetName("EditClear");
        clear->SetText("Clear");
        menu->Append(clear);
    }
    void TearDown() override {
        ControlTest::TearDown();
        bar_.reset();
    }

    ControlWindow* OpenWithMenu(std::function<void(ControlWindow&)> build) {
        ControlWindow* w = Open(std::move(build));
        w->SetMenuBar(bar_.get());
        Settle();
        return w;
    }

    std::unique_ptr<tk::MenuBar> bar_;
};

struct ClearCase {
    const char* what;
    bool area;  // the multi-line text area, else a single-line field
    bool readOnly;
    int caret;     // characters from the start
    int selected;  // characters selected after the caret with Shift+Right
    const char* after;
};

TEST_F(EditClearTest, RemovesTheSelectionAndNothingElse) {
    const char* line = "12345";
    const char* lines = "first\nsecond";
    const std::vector<ClearCase> cases = {
        {"field, caret at the start", false, false, 0, 0, line},
        {"field, caret inside", false, false, 2, 0, line},
        {"field, caret at the end", false, false, 5, 0, line},
        {"field, a selection", false, false, 1, 2, "145"},
        {"field, everything selected", false, false, 0, 5, ""},
        {"read-only field, a selection", false, true, 1, 2, line},
        {"area, caret at the start", true, false, 0, 0, lines},
        {"area, caret at a line end", true, false, 5, 0, lines},
        {"area, caret inside", true, false, 8, 0, lines},
        {"area, a selection across lines", true, false, 4, 4, "firscond"},
        {"area, everything selected", true, false, 0, 12, ""},
    };
    for (const ClearCase& c : cases) {
        SCOPED_TRACE(c.what);
        tk::TextField* field = nullptr;
        tk::TextArea* area = nullptr;
        ControlWindow* window = OpenWithMenu([&](ControlWindow& w) {
            if (c.area)
                area = w.Add<tk::TextArea>("A", {{"Width", 300}, {"Height", 120}});
            else
                field = w.Add<tk::TextField>("F", {{"Width", 300}, {"Height", 24}});
        });
        QWidget* edit = c.area ? tk::WidgetOf(*area) : tk::WidgetOf(*field);
        if (c.area)
            area->SetText(lines);
        else
            field->SetText(line);
        if (c.readOnly) field->SetReadOnly(true);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Home, c.area ? Qt::ControlModifier : Qt::NoModifier);
        for (int i = 0; i < c.caret; ++i) QTest::keyClick(edit, Qt::Key_Right);
        for (int i = 0; i < c.selected; ++i)
            QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);

        // The command acts on the control that has the focus when it runs.
        QWidget* focusWhenChosen = nullptr;
        const QMetaObject::Connection watch =
            QObject::connect(tk::ActionOf(*bar_->Lookup("EditClear")), &QAction::triggered,
                             [&] { focusWhenChosen = QApplication::focusWidget(); });
        ChooseFromMenuBar(*window, "&Edit", "Clear");
        QObject::disconnect(watch);
        EXPECT_EQ(focusWhenChosen, edit);
        EXPECT_EQ(c.area ? area->Text() : field->Text(), c.after);
        if (c.selected == 0) {
            const int caret = c.area ? static_cast<QPlainTextEdit*>(edit)->textCursor().position()
                                     : static_cast<QLineEdit*>(edit)->cursorPosition();
            EXPECT_EQ(caret, c.caret) << "the caret stays where it was";
        }
        window->Close();
        Settle();
    }
}

// ---- Slider ----

class SliderTest : public ControlTest {
  protected:
    tk::Slider* OpenSlider() {
        tk::Slider* slider = nullptr;
        Open([&](ControlWindow& w) {
            slider = w.Add<tk::Slider>("S", {{"Width", 260},
                                             {"Height", 24},
                                             {"Minimum", 12},
                                             {"Maximum", 64},
                                             {"Value", 30},
                                             {"LineStep", 1},
                                             {"PageStep", 4}});
        });
        slider->ValueChanged = [this](tk::Slider& s) { seen.push_back(s.Value()); };
        return slider;
    }
    std::vector<int64_t> seen;
};

TEST_F(SliderTest, ValueSetByCodeIsClampedAndReportedWhenItChanges) {
    tk::Slider* slider = OpenSlider();
    struct Step {
        int64_t set, value;
        std::vector<int64_t> seen;
    };
    const std::vector<Step> steps = {
        {40, 40, {40}},     {40, 40, {40}},          {0, 12, {40, 12}},
        {12, 12, {40, 12}}, {100, 64, {40, 12, 64}}, {64, 64, {40, 12, 64}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.set);
        slider->SetValue(s.set);
        EXPECT_EQ(slider->Value(), s.value);
        EXPECT_EQ(seen, s.seen);
    }
}

TEST_F(SliderTest, KeysAndDraggingReportEveryValue) {
    tk::Slider* slider = OpenSlider();
    QWidget* w = tk::WidgetOf(*slider);
    w->setFocus();
    QTest::keyClick(w, Qt::Key_Right);
    QTest::keyClick(w, Qt::Key_Right);
    QTest::keyClick(w, Qt::Key_Left);
    QTest::keyClick(w, Qt::Key_End);
    QTest::keyClick(w, Qt::Key_Home);
    EXPECT_EQ(seen, (std::vector<int64_t>{31, 32, 31, 64, 12}));

    seen.clear();
    auto* q = static_cast<QSlider*>(w);
    QStyleOptionSlider opt;
    opt.initFrom(q);
    opt.orientation = Qt::Horizontal;
    opt.minimum = q->minimum();
    opt.maximum = q->maximum();
    opt.sliderPosition = opt.sliderValue = q->value();
    opt.subControls = QStyle::SC_All;
    const QPoint handle =
        q->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, q).center();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, handle);
    for (int x = handle.x() + 20; x <= w->width() + 20; x += 20)
        QTest::mouseMove(w, {x, handle.y()});
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, {w->width() + 20, handle.y()});
    ASSERT_GE(seen.size(), 3u) << "a drag reports while it moves";
    EXPECT_EQ(seen.back(), 64);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
}

TEST_F(SliderTest, DesignValueSurvivesARangeGivenAfterIt) {
    tk::Slider* slider = nullptr;
    Open([&](ControlWindow& w) {
        slider = w.Add<tk::Slider>(
            "S",
            {{"Width", 200}, {"Height", 24}, {"Value", 150}, {"Minimum", 120}, {"Maximum", 200}});
    });
    EXPECT_EQ(slider->Value(), 150);
}

// ---- shapes and pictures ----

class ShapesTest : public ControlTest {};

TEST_F(ShapesTest, RoundRectangleFillsInsideItsBorderAndRoundsItsCorners) {
    tk::RoundRectangle* shape = nullptr;
    Open([&](ControlWindow& w) {
        shape = w.Add<tk::RoundRectangle>("R", {{"Width", 100},
                                                {"Height", 60},
                                                {"FillColor", tk::Color(0x0000FF)},
                                                {"BorderColor", tk::Color(0xFF0000)},
                                                {"BorderWidth", 3},
                                                {"OvalWidth", 40},
                                                {"OvalHeight", 40}});
    });
    const QImage image = Snapshot(tk::WidgetOf(*shape));
    EXPECT_TRUE(Near(image.pixelColor(50, 30), kBlue, 10)) << "filled";
    EXPECT_TRUE(Near(image.pixelColor(1, 30), kRed, 10)) << "border on the straight edge";
    EXPECT_FALSE(Near(image.pixelColor(2, 2), kRed, 60)) << "corner cut away";
    EXPECT_FALSE(Near(image.pixelColor(2, 2), kBlue, 60)) << "corner cut away";
}

TEST_F(ShapesTest, CanvasDrawsItsBackdropAtTheTopLeft) {
    tk::Canvas* canvas = nullptr;
    Open([&](ControlWindow& w) {
        canvas = w.Add<tk::Canvas>("C", {{"Left", 30}, {"Top", 30}, {"Width", 64}, {"Height", 64}});
    });
    const QColor before = Snapshot(tk::WidgetOf(*canvas)).pixelColor(5, 5);
    EXPECT_FALSE(Near(before, kRed, 40)) << "no backdrop, nothing drawn";
    QPixmap red(20, 10);
    red.fill(kRed);
    canvas->SetBackdrop(tk::PictureFromPixmap(red));
    EXPECT_EQ(Bounds(Snapshot(tk::WidgetOf(*canvas)), kRed, 10), QRect(0, 0, 20, 10));
}

// ---- PopupMenu ----

class PopupMenuTest : public ControlTest {};

TEST_F(PopupMenuTest, InitialValueRowsEndWithCarriageReturnsOrLineFeeds) {
    for (const char* rows : {"One\rTwo\rThree", "One\nTwo\nThree", "One\r\nTwo\r\nThree\r"}) {
        SCOPED_TRACE(rows);
        tk::PopupMenu* menu = nullptr;
        Open([&](ControlWindow& w) {
            menu =
                w.Add<tk::PopupMenu>("P", {{"Width", 150}, {"Height", 24}, {"InitialValue", rows}});
        });
        EXPECT_EQ(menu->ListCount(), 3);
        EXPECT_EQ(menu->List(1), "Two");
        EXPECT_EQ(menu->List(3), "");
        EXPECT_EQ(menu->ListIndex(), -1) << "no row is chosen by itself";
        tk::OpenWindows().front()->Close();
        Settle();
    }
}

TEST_F(PopupMenuTest, ListIndexOutsideTheRowsSelectsNone) {
    tk::PopupMenu* menu = nullptr;
    // A design index past the rows still opens the window.
    ASSERT_NO_THROW(Open([&](ControlWindow& w) {
        menu = w.Add<tk::PopupMenu>(
            "P", {{"Width", 150}, {"Height", 24}, {"InitialValue", "a\rb\rc"}, {"ListIndex", 5}});
    }));
    EXPECT_EQ(menu->ListIndex(), -1);
    const std::vector<std::pair<int64_t, int64_t>> cases = {{1, 1}, {-1, -1}, {2, 2}, {5, -1},
                                                            {0, 0}, {-7, -1}, {3, -1}};
    for (auto [set, read] : cases) {
        menu->SetListIndex(set);
        EXPECT_EQ(menu->ListIndex(), read) << set;
    }
    menu->DeleteAllRows();
    menu->AddRow("only");
    EXPECT_EQ(menu->ListIndex(), -1);
    EXPECT_EQ(menu->ListCount(), 1);
}

TEST_F(PopupMenuTest, KeepsItsNaturalHeightAtTheBottomOfATallDesign) {
    tk::PopupMenu* menu = nullptr;
    Open([&](ControlWindow& w) {
        menu = w.Add<tk::PopupMenu>(
            "P",
            {{"Left", 20}, {"Top", 30}, {"Width", 150}, {"Height", 100}, {"InitialValue", "a\rb"}});
    });
    const QRect g = tk::WidgetOf(*menu)->geometry();
    EXPECT_EQ(g.left(), 20);
    EXPECT_EQ(g.bottom() + 1, 30 + 100);
    EXPECT_EQ(g.width(), 150);
    EXPECT_EQ(g.height(), tk::WidgetOf(*menu)->sizeHint().height());
    EXPECT_EQ(menu->Height(), 100);
}

// ---- CheckBox and PushButton ----

class ButtonsTest : public ControlTest {};

TEST_F(ButtonsTest, CheckBoxClickTogglesAndFiresAction) {
    tk::CheckBox* box = nullptr;
    Open([&](ControlWindow& w) {
        box = w.Add<tk::CheckBox>("C", {{"Width", 150}, {"Height", 24}, {"Caption", "Tape"}});
    });
    std::vector<bool> seen;
    box->Action = [&](tk::CheckBox& b) { seen.push_back(b.Value()); };
    testing_support::Click(box);
    testing_support::Click(box);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));

    box->SetProperty("State", 2);
    EXPECT_TRUE(box->Value()) << "a mixed box counts as ticked";
}

TEST_F(ButtonsTest, PushButtonFiresOncePerClickAndOncePerReturnWhenDefault) {
    tk::PushButton* ok = nullptr;
    Open([&](ControlWindow& w) {
        ok = w.Add<tk::PushButton>(
            "OK", {{"Width", 80}, {"Height", 24}, {"Caption", "OK"}, {"Default", true}});
    });
    int presses = 0;
    ok->Action = [&](tk::PushButton&) { ++presses; };
    testing_support::Click(ok);
    EXPECT_EQ(presses, 1);
    tk::WidgetOf(*ok)->setFocus();
    QTest::keyClick(tk::WidgetOf(*ok), Qt::Key_Return);
    EXPECT_EQ(presses, 2) << "the focused default button is pressed once, not twice";
}

// ---- nesting ----

class NestingTest : public ControlTest {};

TEST_F(NestingTest, ControlsInAGroupMoveWithIt) {
    tk::GroupBox* group = nullptr;
    tk::BevelButton* key = nullptr;
    Open([&](ControlWindow& w) {
        group = w.Add<tk::GroupBox>(
            "G", {{"Left", 10}, {"Top", 10}, {"Width", 200}, {"Height", 150}, {"Caption", "Keys"}});
        key = w.Add<tk::BevelButton>(
            "K",
            {{"Left", 30}, {"Top", 40}, {"Width", 40}, {"Height", 40}, {"InitialParent", "G"}});
    });
    group->SetLeft(50);
    group->SetTop(5);
    EXPECT_EQ(key->Left(), 70);
    EXPECT_EQ(key->Top(), 35);
    EXPECT_EQ(tk::WidgetOf(*key)->geometry(), QRect(70, 35, 40, 40));
}

// ---- presses in scrolling controls ----

class ScrollingPressTest : public ControlTest {};

// A list or a text area shows its rows in an inner view: presses there are the control's
// MouseDown too, in the control's own coordinates, and true keeps the control from them.
TEST_F(ScrollingPressTest, PressesInsideAListOrATextAreaReachMouseDown) {
    struct Case {
        const char* kind;
        bool handled;
    };
    for (const Case& c : {Case{"Listbox", false}, Case{"Listbox", true}, Case{"TextArea", false},
                          Case{"TextArea", true}}) {
        SCOPED_TRACE(std::string(c.kind) + (c.handled ? " handled" : " not handled"));
        const bool isList = std::string(c.kind) == "Listbox";
        tk::RectControl* control = nullptr;
        ControlWindow* window = Open([&](ControlWindow& w) {
            if (isList)
                control = w.Add<tk::Listbox>(
                    "C", {{"Left", 20}, {"Top", 20}, {"Width", 300}, {"Height", 200}});
            else
                control = w.Add<tk::TextArea>(
                    "C", {{"Left", 20}, {"Top", 20}, {"Width", 300}, {"Height", 200}});
        });
        auto* area = static_cast<QAbstractScrollArea*>(tk::WidgetOf(*control));
        QPoint at;
        std::function<bool()> ownHandling;
        if (isList) {
            auto* list = static_cast<tk::Listbox*>(control);
            for (int i = 0; i < 5; ++i) list->AddRow("row");
            auto* view = static_cast<QTableView*>(area);
            at = view->visualRect(view->model()->index(2, 0)).center();
            ownHandling = [list] { return list->ListIndex() == 2; };
        } else {
            auto* text = static_cast<tk::TextArea*>(control);
            text->SetText("first\nsecond");
            auto* edit = static_cast<QPlainTextEdit*>(area);
            edit->moveCursor(QTextCursor::End);
            ownHandling = [edit] { return edit->textCursor().position() == 0; };
            at = edit->cursorRect(QTextCursor(edit->document())).center();  // before "first"
        }
        std::vector<std::pair<int64_t, int64_t>> presses;
        control->MouseDown = [&](tk::RectControl&, int64_t x, int64_t y) {
            presses.emplace_back(x, y);
            return c.handled;
        };
        QTest::mouseClick(area->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        const QPoint inControl = area->viewport()->mapTo(area, at);
        EXPECT_EQ(presses,
                  (std::vector<std::pair<int64_t, int64_t>>{{inControl.x(), inControl.y()}}));
        EXPECT_EQ(ownHandling(), !c.handled);
        EXPECT_TRUE(window->backgroundPresses.empty());
        window->Close();
        Settle();
    }
}

}  // namespace
