#include "platform/ui/DateBox.h"
#include "platform/Messages.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>
#include <QPointer>
#include <memory>
#include <utility>

namespace norix {

namespace {

bool isTypedChar(QChar c) { return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('.'); }

// Characters typed in a row that begin a date typed whole: a year and a separator, or more
// digits than a year has.
bool beginsWholeDate(const QString &t)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{5,8}|\\d{4}[-/.]\\d{0,2}([-/.]\\d{0,2})?)$"));
    return re.match(t).hasMatch();
}

// The form a box or grid sits in (its sub-window of the main window), or its window: where a
// refusal holds.
QWidget *scopeOf(const QWidget *w)
{
    for (QWidget *p = const_cast<QWidget *>(w); p; p = p->parentWidget())
        if (p->isWindow() || qobject_cast<QMdiSubWindow *>(p))
            return p;
    return nullptr;
}

// The clerk's inputs as they come to a widget: a key, a click, a wheel turn and what goes with
// them (a release, a move).
bool isInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

// The events that begin an input of their own.
bool beginsInput(QEvent::Type t) { return t == QEvent::KeyPress || t == QEvent::MouseButtonPress || t == QEvent::Wheel; }

// A text that named no date was ended by the clerk's key, click or wheel turn under way, in a
// form or window: what it runs there reads no date. Over at the clerk's next key, click or
// wheel turn anywhere (not on a menu open), when the message that says the text has closed
// (answered, or closed by its frame), or when the form is gone. The text is said once the mouse
// buttons are up, so that the click under way reaches what it was on before the message box
// stands over the window.
// The keys, clicks and wheel turns queued behind the one under way before it was done (the
// further notches of a flick of the wheel, keys typed ahead) are inputs of their own: they
// are held back, and come to their widgets as they came once the refusal is over.
class Refusal : public QObject {
public:
    using QObject::QObject;
    QPointer<QWidget> scope;      // where the key or click under way reads no date
    bool armed = false;           // the key or click under way is over: the next one ends it
    int underWay = 0;             // inputs still to come through that are the one under way
    bool focusTaken = false;      // a click or wheel turn is taking the focus, before it comes through
    int saying = 0;               // the message is up: keys and clicks on it end the refusal once it closes
    bool answered = false;        // the message got a key or click, or closed
    Qt::MouseButtons held;        // the mouse buttons down, as the last mouse event left them
    QStringList unsaid;           // texts to say once the buttons are up
    QList<std::pair<QPointer<QObject>, std::shared_ptr<QEvent>>> behind; // inputs held back, in order

    void say(const QStringList &texts)
    {
        QTimer::singleShot(0, this, [this, texts] {
            ++saying;
            for (const QString &text : texts)
                MessageWarning(QStringLiteral("“%1”不是有效的日期").arg(text));
            if (--saying == 0 && std::exchange(answered, false))
                end(); // the message answered or closed
        });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (holdBack(watched, event))
            return true;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            held = static_cast<QMouseEvent *>(event)->buttons();
            end();
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            held = static_cast<QMouseEvent *>(event)->buttons();
            if (held == Qt::NoButton && !unsaid.isEmpty())
                say(std::exchange(unsaid, {}));
            break;
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
            if (!unsaid.isEmpty()) // a release that never came (taken by a window shown meanwhile)
                say(std::exchange(unsaid, {}));
            end();
            break;
        case QEvent::Wheel:
            end();
            break;
        case QEvent::Close: // the message closed by its window's frame
            answered = answered || saying > 0;
            break;
        default:
            break;
        }
        return false;
    }

private:
    // An input behind the one under way, come before the refusal was armed, is held back.
    // A click or wheel turn reaches the application's filters at its widget after the focus
    // it takes has moved: the one whose focus change ended the text comes through after the
    // refusal began, and is the input under way.
    bool holdBack(QObject *watched, QEvent *event)
    {
        if (event->type() == QEvent::FocusOut)
            focusTaken = static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason;
        if (!watched->isWidgetType() || !event->spontaneous() || !isInput(event->type()))
            return false;
        if (beginsInput(event->type()))
            focusTaken = false; // come through
        if (!scope || armed)
            return false;
        if (behind.isEmpty()) {
            if (!beginsInput(event->type()))
                return false; // a release or a move of the input under way
            if (underWay > 0) {
                --underWay;
                return false;
            }
        }
        behind.append({watched, std::shared_ptr<QEvent>(event->clone())});
        event->accept();
        return true;
    }

    void end()
    {
        if (saying > 0) {
            answered = true; // ends once the message is closed
            return;
        }
        // A menu open is still the choice under way: its item reads no date either.
        if (armed && !QApplication::activePopupWidget()) {
            armed = false;
            scope = nullptr;
            // The inputs held back come as the clerk made them, each an input of its own.
            QTimer::singleShot(0, this, [inputs = std::exchange(behind, {})] {
                for (const auto &[to, input] : inputs)
                    if (to)
                        qApp->notify(to, input.get());
            });
        }
    }
};

Refusal &refusal()
{
    static QPointer<Refusal> r;
    if (!r) {
        r = new Refusal(qApp);
        qApp->installEventFilter(r);
    }
    return *r;
}

} // namespace

TDateBox::TDateBox(QWidget *parent) : QDateEdit(parent)
{
    refusal(); // watching the keys and clicks from the first box on
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // A click lands on the text field inside the box, not on the box.
    lineEdit()->installEventFilter(this);
    // A text put in by other means than keys typed (pasted, cut, committed by an input method)
    // is taken up as typed, also while a text is typed.
    connect(lineEdit(), &QLineEdit::textEdited, this, &TDateBox::takeUp);
}

void TDateBox::takeUp(const QString &text)
{
    const QString was = typing ? typed : textFromDateTime(dateTime());
    if (text == was)
        return;
    run.clear();
    int caret = lineEdit()->cursorPosition();
    // A date put beside the one date the box shows (a paste with the middle button goes in at
    // the caret, never over the text) takes its place.
    const int added = int(text.size() - was.size());
    if (added > 0 && caret >= added && named(was).isValid() && !named(text).isValid()) {
        const QString piece = text.mid(caret - added, added);
        if (named(piece).isValid() && text.left(caret - added) + text.mid(caret) == was) {
            showTyped(piece, int(piece.size()));
            return;
        }
    }
    showTyped(text, caret);
}

TDateBox::TDateBox(QDate date, QWidget *parent) : TDateBox(parent) { setDate(date); }

QDate TDateBox::ParseTyped(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    static const QRegularExpression parts(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = whole.match(t);
    if (!m.hasMatch())
        m = parts.match(t);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QDate TDateBox::named(const QString &text) const
{
    const QDate d = ParseTyped(text);
    return d.isValid() && d >= minimumDate() && d <= maximumDate() ? d : QDate();
}

bool TDateBox::typedNoDate() const { return typing && !typed.isEmpty() && !named(typed).isValid(); }

QDate TDateBox::TakeDate()
{
    endTyping();
    return Refused(this) ? QDate() : date();
}

void TDateBox::setDate(QDate date)
{
    endTyping(false);
    QDateEdit::setDate(date);
}

bool TDateBox::Refused(const QWidget *reader)
{
    const QWidget *scope = refusal().scope;
    return scope && scopeOf(reader) == scope;
}

void TDateBox::refuse(const QString &text)
{
    Refusal &r = refusal();
    r.scope = scopeOf(this);
    r.armed = false;
    // The focus taken by a click or a wheel turn ended the text: that input comes through after.
    r.underWay = r.focusTaken ? 1 : 0;
    // Ended by the next key or click, once the one under way is over (a key's shortcut and
    // its press are one key).
    QTimer::singleShot(0, &r, [&r] {
        r.armed = !r.scope.isNull();
        r.underWay = 0;
    });
    // Said once the event that ended the typing is over (nothing of the box runs under the
    // message, and a grid cell's editor may have closed meanwhile: Enter), and the mouse
    // buttons are up.
    if (r.held != Qt::NoButton)
        r.unsaid << text;
    else
        r.say({text});
}

void TDateBox::type(int key, const QString &text)
{
    // The key edits the text shown as in any text field: a character takes the place of the
    // selection or goes in at the caret; Backspace and Delete take out the selection, or the
    // character before or after the caret. The box just entered has its date replaced whole.
    QLineEdit *e = lineEdit();
    QString shown = e->text();
    int caret = e->cursorPosition();
    if (fresh) {
        shown.clear();
        caret = 0;
    } else if (e->hasSelectedText()) {
        caret = e->selectionStart();
        shown.remove(caret, e->selectedText().size());
    } else if (key == Qt::Key_Backspace && caret > 0) {
        shown.remove(--caret, 1);
    } else if (key == Qt::Key_Delete) {
        shown.remove(caret, 1);
    }
    shown.insert(caret, text);
    caret += int(text.size());
    // The characters typed in a row that begin a whole date are the text on their own: a date
    // typed over a part of the date, wherever the caret stood.
    if (key == Qt::Key_Backspace)
        run.chop(1);
    else if (key == Qt::Key_Delete)
        run.clear();
    run += text;
    if (beginsWholeDate(run)) {
        shown = run;
        caret = int(run.size());
    }
    showTyped(shown, caret);
}

void TDateBox::showTyped(const QString &text, int caret)
{
    fresh = false;
    if (!typing) {
        typing = true;
        before = date();
    }
    typed = text;
    // The box holds the date the text names so far, or the one it held before while the text
    // names none (a day of one digit may still get its second one).
    const QDate d = named(typed);
    QDateEdit::setDate(d.isValid() ? d : before);
    // The text as typed, and the caret where the edit left it.
    lineEdit()->setText(typed);
    lineEdit()->setCursorPosition(caret);
}

void TDateBox::endTyping(bool say)
{
    if (!typing)
        return;
    const bool noDate = typedNoDate();
    const QString text = typed;
    typing = false;
    typed.clear();
    lineEdit()->setText(textFromDateTime(dateTime()));
    lineEdit()->setCursorPosition(int(lineEdit()->text().size()));
    if (noDate && say)
        refuse(text);
}

void TDateBox::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool typedChar = plain && text.size() == 1 && isTypedChar(text.at(0));
    const bool erasing = plain && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete);
    if (!isReadOnly() && (typedChar || erasing)) {
        type(event->key(), typedChar ? text : QString());
        event->accept();
        return;
    }
    run.clear();
    const bool wasTyping = typing;
    const bool noDate = typedNoDate();
    fresh = false;
    // Any other key ends the typing: the box shows the date the text named, or says that it
    // named none and shows the date it held. Escape drops the text without a word.
    endTyping(!event->matches(QKeySequence::Cancel));
    const int key = event->key();
    if (noDate && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
        event->accept(); // as the wheel: the date held is not stepped
        return;
    }
    if (wasTyping && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        // After typing, Tab leaves the box rather than going to one of its parts.
        event->accept();
        QAbstractSpinBox::focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    // A character the date edit does not take (a letter, a space) is refused as ever; a paste
    // is taken up as typed.
    keyed = !event->matches(QKeySequence::Paste);
    QDateEdit::keyPressEvent(event);
    keyed = false;
}

void TDateBox::focusInEvent(QFocusEvent *event)
{
    QDateEdit::focusInEvent(event);
    if (typing) {
        // Keys came first (a grid cell's editor opened by typing): the typed text stays.
        lineEdit()->setText(typed);
        lineEdit()->setCursorPosition(int(typed.size()));
        return;
    }
    // Entered by a click too: the whole text selected once the click has placed the cursor.
    run.clear();
    fresh = true;
    entering = true;
    QTimer::singleShot(0, this, [this] {
        if (!entering) // a double-click came first
            return;
        entering = false;
        if (hasFocus() && !typing)
            selectAll();
    });
}

void TDateBox::caretPlaced()
{
    endTyping();
    fresh = false;
    run.clear();
}

void TDateBox::mousePressEvent(QMouseEvent *event)
{
    // A click into the box already entered goes to a part of the date, as the box's own.
    if (!entering)
        caretPlaced();
    QDateEdit::mousePressEvent(event);
}

bool TDateBox::eventFilter(QObject *watched, QEvent *event)
{
    const bool left = (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick ||
                       event->type() == QEvent::MouseButtonRelease) &&
                      static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    if (watched == lineEdit() && event->type() == QEvent::MouseMove && pressedAt >= 0 &&
        (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)) {
        // The click that entered the box dragged over its text: the characters dragged over
        // are selected, as in the box already entered, not the whole text.
        const int at = lineEdit()->cursorPositionAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (at != pressedAt || dragged) {
            dragged = true;
            entering = false;
            caretPlaced();
            lineEdit()->setSelection(pressedAt, at - pressedAt);
            return true;
        }
    }
    if (watched == lineEdit() && left) {
        if (event->type() == QEvent::MouseButtonPress && entering) {
            pressedAt = lineEdit()->cursorPositionAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            dragged = false;
        } else if (event->type() == QEvent::MouseButtonPress) {
            caretPlaced();
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // A double-click picks the part under it, also when its first click entered the
            // box: the whole text is not selected over it.
            entering = false;
            caretPlaced();
        } else if (event->type() == QEvent::MouseButtonRelease && !entering && !lineEdit()->hasSelectedText()) {
            // A click leaves the caret after a digit when it lands on the right half of the
            // digit as drawn. The text field measures the pointer at the left edge of the pixel
            // pointed at, against the middle of the room the digit takes, in which a digit is
            // drawn a little left: measured at the pixel's right edge, the pixel just right of a
            // digit's drawn middle no longer leaves the caret before the digit.
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            lineEdit()->setCursorPosition(lineEdit()->cursorPositionAt(at + QPoint(1, 0)));
        }
        if (event->type() == QEvent::MouseButtonRelease)
            pressedAt = -1;
    }
    return QDateEdit::eventFilter(watched, event);
}

void TDateBox::focusOutEvent(QFocusEvent *event)
{
    // A menu opened over the box (the menu bar's, a context menu) leaves the text typed: an
    // item chosen that reads the date takes it, and the menu closed gives the box back.
    if (event->reason() != Qt::PopupFocusReason) {
        endTyping();
        run.clear();
    }
    QDateEdit::focusOutEvent(event);
}

QValidator::State TDateBox::validate(QString &input, int &pos) const
{
    // A text being typed stands as typed: it is read when the typing ends.
    if (typing)
        return named(input).isValid() ? QValidator::Acceptable : QValidator::Intermediate;
    if (keyed)
        return QDateEdit::validate(input, pos);
    // Any other text the date edit would mend or refuse (pasted, committed by an input
    // method) stands as it came, and is then taken up as typed.
    QString own = input;
    int ownPos = pos;
    const QValidator::State state = QDateEdit::validate(own, ownPos);
    if (state == QValidator::Acceptable && own == input) {
        pos = ownPos;
        return state;
    }
    return QValidator::Intermediate;
}

void TDateBox::fixup(QString &input) const
{
    // Nor is it mended into another date (a day past the month's end into its last day).
    if (!typing)
        QDateEdit::fixup(input);
}

QAbstractSpinBox::StepEnabled TDateBox::stepEnabled() const
{
    // A step asked while a date is typed (the mouse wheel) comes to stepBy, which ends the
    // typing first.
    if (typing)
        return StepUpEnabled | StepDownEnabled;
    return QDateEdit::stepEnabled();
}

void TDateBox::stepBy(int steps)
{
    if (typing) {
        // The typing ends as at a key. The date the text named is stepped; a text that named
        // none is said, and the date held stays.
        const bool noDate = typedNoDate();
        run.clear();
        fresh = false;
        endTyping();
        if (noDate || !(QDateEdit::stepEnabled() & (steps > 0 ? StepUpEnabled : StepDownEnabled)))
            return;
    }
    QDateEdit::stepBy(steps);
}

QDateTime TDateBox::dateTimeFromText(const QString &text) const
{
    const QDate d = ParseTyped(text);
    if (typing && d.isValid())
        return QDateTime(d, QTime(0, 0));
    return QDateEdit::dateTimeFromText(text);
}

QString TDateBox::textFromDateTime(const QDateTime &dt) const
{
    // While a date is typed whole the box shows the text typed, also when its own editing
    // redraws it.
    return typing ? typed : QDateEdit::textFromDateTime(dt);
}

} // namespace norix
