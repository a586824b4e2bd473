#pragma once
// The calculator window, started once per test program and reset before each test, with
// helpers to press its keys, type at it and read the tape back.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <string>
#include <vector>

#include "app/app.h"
#include "calculator/window1.h"
#include "support.h"
#include "toolkit/bevel_button.h"
#include "toolkit/qt_support.h"

namespace calculator_testing {

using testing_support::Click;
using testing_support::ReportedErrors;
using testing_support::Settle;

// The keypad as the window names it: each key by the caption it must carry.
struct KeyName {
    const char* caption;
    tk::BevelButton* (Window1::*key)() const;
};
inline const std::vector<KeyName>& Keypad() {
    static const std::vector<KeyName> keys = {
        {"0", &Window1::BevelButton11}, {"1", &Window1::BevelButton8},
        {"2", &Window1::BevelButton9},  {"3", &Window1::BevelButton10},
        {"4", &Window1::BevelButton5},  {"5", &Window1::BevelButton6},
        {"6", &Window1::BevelButton7},  {"7", &Window1::BevelButton1},
        {"8", &Window1::BevelButton3},  {"9", &Window1::BevelButton4},
        {".", &Window1::BevelButton12}, {"C", &Window1::BevelButton14},
        {"/", &Window1::BevelButton16}, {"*", &Window1::BevelButton19},
        {"-", &Window1::BevelButton17}, {"+", &Window1::BevelButton18},
        {"=", &Window1::BevelButton20}, {"MC", &Window1::MClear},
        {"M+", &Window1::MAdd},         {"M-", &Window1::MSubtract},
        {"MR", &Window1::MShow},
    };
    return keys;
}

// One tape row as its three cells.
struct Row {
    std::string description, value, op;
    bool operator==(const Row& o) const {
        return description == o.description && value == o.value && op == o.op;
    }
};
inline std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << "{\"" << r.description << "\", \"" << r.value << "\", \"" << r.op << "\"}";
}

class Calculator : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::StartProgram();
        App& app = App::Instance();
        app.loadPrefs();
        w = Window1::Instance();
        w->Show();
        Settle();
        QApplication::setActiveWindow(tk::NativeWindowOf(*w));
        tape()->DeleteAllRows();
        w->LCD()->SetText("0");
        app.mem = 0;
        app.decimalFormat = "-#.##";
        app.totale = "Tot.";
        FocusTape();
        ReportedErrors().clear();
    }

    void TearDown() override { EXPECT_EQ(ReportedErrors(), std::vector<std::string>{}); }

    tk::Listbox* tape() const { return w->ListBox1(); }
    std::string display() const { return w->LCD()->Text(); }
    QAbstractItemView* tapeView() const {
        return qobject_cast<QAbstractItemView*>(tk::WidgetOf(*tape()));
    }

    void FocusTape() {
        tk::WidgetOf(*tape())->setFocus();
        Settle();
    }

    // Clicks the keys whose captions make up keys, left to right: "12.5+3=", "C", "M+MR".
    void Press(const std::string& keys) {
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == ' ') continue;
            std::string caption(1, keys[i]);
            if (keys[i] == 'M' && i + 1 < keys.size()) caption += keys[++i];
            tk::BevelButton* key = KeyCaptioned(caption);
            ASSERT_NE(key, nullptr) << "no key " << caption;
            ASSERT_EQ(key->Caption(), caption);
            Click(key);
        }
    }

    tk::BevelButton* KeyCaptioned(const std::string& caption) const {
        for (const KeyName& k : Keypad())
            if (caption == k.caption) return (w->*k.key)();
        return nullptr;
    }

    // Types each character at the widget that has the keyboard focus.
    void Type(const std::string& text) {
        for (char c : text) {
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr) << "nothing has the keyboard focus";
            QTest::keyClick(target, c);
        }
    }
    void TypeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "nothing has the keyboard focus";
        QTest::keyClick(target, key, modifiers);
    }

    Row RowAt(int64_t r) const {
        return {tape()->Cell(r, 0), tape()->Cell(r, 1), tape()->Cell(r, 2)};
    }
    std::vector<Row> Rows() const {
        std::vector<Row> rows;
        for (int64_t r = 0; r < tape()->ListCount(); ++r) rows.push_back(RowAt(r));
        return rows;
    }

    // Whether the row lies wholly inside the visible part of the tape.
    bool RowInView(int64_t r) const {
        const QRect cell = tapeView()->visualRect(tapeView()->model()->index(int(r), 1));
        return cell.isValid() && tapeView()->viewport()->rect().contains(cell);
    }

    Window1* w = nullptr;
};

}  // namespace calculator_testing
