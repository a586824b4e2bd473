// The memory register: plain double arithmetic on the display's value.

#include "app/app.h"
#include "calculator/window1.h"
#include "toolkit/numtext.h"

void Window1::MClear_Action(tk::BevelButton&) {
    App::Instance().mem = 0;
}

void Window1::MAdd_Action(tk::BevelButton&) {
    App& app = App::Instance();
    const double m = app.mem;
    app.mem = tk::Val(LCD()->Text()) + m;
}

void Window1::MSubtract_Action(tk::BevelButton&) {
    App& app = App::Instance();
    const double m = app.mem;
    app.mem = m - tk::Val(LCD()->Text());
}

// Recalled in plain number text, not in the tape's pattern.
void Window1::MShow_Action(tk::BevelButton&) {
    LCD()->SetText(tk::Str(App::Instance().mem));
}
