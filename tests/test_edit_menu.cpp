// Edit > Clear in the program's own text fields: the tape's description editor and the
// preferences window's fields lose their selection and nothing else.

#include <QLineEdit>
#include <typeinfo>

#include "calculator_fixture.h"
#include "dialogs/prefs_win.h"
#include "toolkit/application.h"
#include "toolkit/menu.h"
#include "toolkit/qt_support.h"

namespace {

using calculator_testing::Calculator;
using calculator_testing::Row;
using testing_support::Click;
using testing_support::Settle;

// Where the caret goes before Clear: Home or End, then right by caret, then selected
// characters with Shift+Right.
struct ClearStep {
    const char* what;
    Qt::Key from;
    int caret;
    int selected;
    const char* after;
};

void PlaceCaret(QWidget* edit, const ClearStep& step) {
    QTest::keyClick(edit, step.from);
    for (int i = 0; i < step.caret; ++i) QTest::keyClick(edit, Qt::Key_Right);
    for (int i = 0; i < step.selected; ++i) QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
}

// The program's Edit menu has one Clear item for all its windows; choosing it runs its action.
// (Under the offscreen platform an open menu takes the activation from the window, which
// closes an item editor; a desktop keeps it, so the action stands in for the menu here.)
class EditClear : public Calculator {
  protected:
    void TearDown() override {
        if (tk::Window* prefs = tk::FindOpenWindow(typeid(prefsWin))) prefs->Close();
        Settle();
        Calculator::TearDown();
    }
    static void ChooseClear() {
        tk::ActionOf(*tk::GetAppObject()->GetMenuBar()->Lookup("EditClear"))->trigger();
        Settle();
    }
};

TEST_F(EditClear, InTheTapesDescriptionEditor) {
    Press("7+12=");
    const std::vector<Row> before = Rows();
    const QRect cell = tapeView()->visualRect(tapeView()->model()->index(0, 0));
    QTest::mouseClick(tapeView()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "no description editor";
    QTest::keyClicks(editor, "Rent paid");

    const ClearStep steps[] = {
        {"caret at the start", Qt::Key_Home, 0, 0, "Rent paid"},
        {"caret inside", Qt::Key_Home, 4, 0, "Rent paid"},
        {"caret at the end", Qt::Key_End, 0, 0, "Rent paid"},
        {"a selection", Qt::Key_Home, 4, 5, "Rent"},
    };
    for (const ClearStep& step : steps) {
        SCOPED_TRACE(step.what);
        PlaceCaret(editor, step);
        ChooseClear();
        ASSERT_TRUE(tape()->IsEditing());
        EXPECT_EQ(editor->text().toStdString(), step.after);
    }
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();

    std::vector<Row> expected = before;
    expected[0].description = "Rent";
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(display(), "19");
}

TEST_F(EditClear, InThePreferencesFields) {
    tk::ActionOf(*tk::GetAppObject()->GetMenuBar()->Lookup("FilePreferences"))->trigger();
    Settle();
    auto* prefs = static_cast<prefsWin*>(tk::FindOpenWindow(typeid(prefsWin)));
    ASSERT_NE(prefs, nullptr);
    QApplication::setActiveWindow(tk::NativeWindowOf(*prefs));
    const App& app = App::Instance();
    const std::vector<std::string> before = {app.descrizione, app.valore, app.totale};

    const ClearStep steps[] = {
        {"caret at the start", Qt::Key_Home, 0, 0, "Subtotal"},
        {"caret inside", Qt::Key_Home, 3, 0, "Subtotal"},
        {"caret at the end", Qt::Key_End, 0, 0, "Subtotal"},
        {"a selection", Qt::Key_Home, 0, 3, "total"},
    };
    for (tk::TextField* field : {prefs->EditField1(), prefs->EditField2(), prefs->EditField3()}) {
        Click(field);
        QWidget* edit = tk::WidgetOf(*field);
        ASSERT_EQ(QApplication::focusWidget(), edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, "Subtotal");
        for (const ClearStep& step : steps) {
            SCOPED_TRACE(step.what);
            PlaceCaret(edit, step);
            ChooseClear();
            EXPECT_EQ(field->Text(), step.after);
            ASSERT_EQ(QApplication::focusWidget(), edit);
        }
    }

    Click(prefs->PushButton1());  // Cancel
    Settle();
    EXPECT_EQ(tk::FindOpenWindow(typeid(prefsWin)), nullptr);
    EXPECT_EQ((std::vector<std::string>{app.descrizione, app.valore, app.totale}), before);
}

}  // namespace
