#pragma once
// Where a control draws its texts: for each text, the font its widget really uses, the room
// the widget gives that text and the box the text takes there, found with the widget's own
// style and font metrics. Rectangles are in the window's content coordinates.

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/bevel_button.h"
#include "toolkit/check_box.h"
#include "toolkit/group_box.h"
#include "toolkit/label.h"
#include "toolkit/popup_menu.h"
#include "toolkit/push_button.h"
#include "toolkit/qt_support.h"
#include "toolkit/rect_control.h"
#include "toolkit/text_field.h"

namespace testing_support {

struct DrawnText {
    std::string control;
    QString text;
    QFont font;
    QRect frame;  // the control's design frame
    QRect room;   // where the widget lets the text show
    QRect box;    // what the text takes: its line boxes, or the ink of a key's caption
};

namespace drawn_text_detail {

// Qt's line edit keeps this much space on either side of its text.
constexpr int kLineEditMargin = 2;

inline QRect Sized(const QRect& room, Qt::Alignment align, const QFontMetrics& fm,
                   const QString& text) {
    return QStyle::alignedRect(Qt::LeftToRight, align,
                               QSize(fm.horizontalAdvance(text), fm.height()), room);
}

inline void Label(tk::Label& c, std::vector<DrawnText>& out) {
    auto* w = static_cast<QLabel*>(tk::WidgetOf(c));
    if (w->text().isEmpty()) return;
    const QFontMetrics fm(w->font());
    const QRect room = w->contentsRect();
    int flags = int(w->alignment());
    if (w->wordWrap()) flags |= Qt::TextWordWrap;
    out.push_back(
        {c.Name(), w->text(), w->font(), {}, room, fm.boundingRect(room, flags, w->text())});
}

// A key draws its caption unclipped over its whole face, so what must stay on the face is the
// ink: the line box of a 72-point caption is taller than its key.
inline void Key(tk::BevelButton& c, std::vector<DrawnText>& out) {
    if (c.Caption().empty()) return;
    QWidget* w = tk::WidgetOf(c);
    const QString text = QString::fromStdString(c.Caption());
    const QFontMetrics fm(w->font());
    QRect r = w->rect();
    int flags = Qt::AlignVCenter;
    if (c.CaptionAlign() == 0) {
        r.adjust(int(c.CaptionDelta()), 0, 0, 0);
        flags |= Qt::AlignLeft;
    } else if (c.CaptionAlign() == 1) {
        flags |= Qt::AlignRight;
    } else {
        flags |= Qt::AlignHCenter;
    }
    const QRect line = fm.boundingRect(r, flags, text);
    const QRect ink = fm.tightBoundingRect(text).translated(line.left(), line.top() + fm.ascent());
    const QRect box(QPoint(std::min(line.left(), ink.left()), ink.top()),
                    QPoint(std::max(line.right(), ink.right()), ink.bottom()));
    out.push_back({c.Name(), text, w->font(), {}, w->rect(), box});
}

inline void Field(tk::TextField& c, std::vector<DrawnText>& out) {
    auto* w = static_cast<QLineEdit*>(tk::WidgetOf(c));
    if (w->text().isEmpty()) return;
    QStyleOptionFrame opt;
    opt.initFrom(w);
    opt.rect = w->rect();
    opt.lineWidth =
        w->hasFrame() ? w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, w) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QRect room = w->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &opt, w)
                           .marginsRemoved(w->textMargins());
    const QFontMetrics fm(w->font());
    const QSize size(fm.horizontalAdvance(w->text()) + 2 * kLineEditMargin, fm.height());
    out.push_back({c.Name(),
                   w->text(),
                   w->font(),
                   {},
                   room,
                   QStyle::alignedRect(Qt::LeftToRight, w->alignment(), size, room)});
}

// Every row, as the closed pop-up shows the chosen one.
inline void PopUp(tk::PopupMenu& c, std::vector<DrawnText>& out) {
    auto* w = static_cast<QComboBox*>(tk::WidgetOf(c));
    QStyleOptionComboBox opt;
    opt.initFrom(w);
    opt.editable = w->isEditable();
    opt.frame = w->hasFrame();
    opt.subControls = QStyle::SC_All;
    const QRect room =
        w->style()
            ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, w)
            .adjusted(1, 0, -1, 0);
    const QFontMetrics fm(w->font());
    for (int i = 0; i < w->count(); ++i)
        out.push_back({c.Name(),
                       w->itemText(i),
                       w->font(),
                       {},
                       room,
                       Sized(room, Qt::AlignLeft | Qt::AlignVCenter, fm, w->itemText(i))});
}

// The tick box, and the caption beside it when there is one.
inline void Tick(tk::CheckBox& c, std::vector<DrawnText>& out) {
    auto* w = static_cast<QCheckBox*>(tk::WidgetOf(c));
    QStyleOptionButton opt;
    opt.initFrom(w);
    opt.text = w->text();
    QRect box = w->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, w);
    if (!w->text().isEmpty()) {
        const QRect contents = w->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, w);
        box |=
            Sized(contents, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(w->font()), w->text());
    }
    out.push_back({c.Name(), w->text(), w->font(), {}, w->rect(), box});
}

inline void Caption(tk::GroupBox& c, std::vector<DrawnText>& out) {
    auto* w = static_cast<QGroupBox*>(tk::WidgetOf(c));
    if (w->title().isEmpty()) return;
    QStyleOptionGroupBox opt;
    opt.initFrom(w);
    opt.text = w->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = w->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label =
        w->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, w);
    const QFontMetrics fm(w->font());
    const QRect text(label.topLeft(), QSize(fm.horizontalAdvance(w->title()), fm.height()));
    out.push_back({c.Name(), w->title(), w->font(), {}, w->rect(), label | text});
}

inline void Button(tk::PushButton& c, std::vector<DrawnText>& out) {
    auto* w = static_cast<QPushButton*>(tk::WidgetOf(c));
    if (w->text().isEmpty()) return;
    QStyleOptionButton opt;
    opt.initFrom(w);
    opt.text = w->text();
    if (w->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    const QRect room = w->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, w);
    out.push_back({c.Name(),
                   w->text(),
                   w->font(),
                   {},
                   room,
                   Sized(room, Qt::AlignCenter, QFontMetrics(w->font()), w->text())});
}

}  // namespace drawn_text_detail

// The texts a control draws; none for a control that draws no text.
inline std::vector<DrawnText> TextsDrawnBy(tk::RectControl& c) {
    namespace d = drawn_text_detail;
    std::vector<DrawnText> texts;
    if (auto* x = dynamic_cast<tk::Label*>(&c)) d::Label(*x, texts);
    if (auto* x = dynamic_cast<tk::BevelButton*>(&c)) d::Key(*x, texts);
    if (auto* x = dynamic_cast<tk::TextField*>(&c)) d::Field(*x, texts);
    if (auto* x = dynamic_cast<tk::PopupMenu*>(&c)) d::PopUp(*x, texts);
    if (auto* x = dynamic_cast<tk::CheckBox*>(&c)) d::Tick(*x, texts);
    if (auto* x = dynamic_cast<tk::GroupBox*>(&c)) d::Caption(*x, texts);
    if (auto* x = dynamic_cast<tk::PushButton*>(&c)) d::Button(*x, texts);
    // Widget coordinates to the window's content, where the design frames are.
    const QPoint at = tk::WidgetOf(c)->pos();
    for (DrawnText& t : texts) {
        t.frame = QRect(int(c.Left()), int(c.Top()), int(c.Width()), int(c.Height()));
        t.room.translate(at);
        t.box.translate(at);
    }
    return texts;
}

}  // namespace testing_support
