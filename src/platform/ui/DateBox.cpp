#include "platform/ui/DateBox.h"
#include "platform/Messages.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>

namespace norix {

namespace {

bool isTypedChar(QChar c) { return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('.'); }

// A text on its way to a date: up to eight digits, or a year and up to two numbers with
// separators.
bool partialDate(const QString &t)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{0,8}|\\d{1,4}[-/.]\\d{0,2}([-/.]\\d{0,2})?)$"));
    return re.match(t).hasMatch();
}

} // namespace

TDateBox::TDateBox(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // A click lands on the text field inside the box, not on the box.
    lineEdit()->installEventFilter(this);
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

bool TDateBox::TypedNoDate() const
{
    if (!typing)
        return dropped.isValid() && dropped == date();
    const QDate d = ParseTyped(typed);
    return !typed.isEmpty() && !(d.isValid() && d >= minimumDate() && d <= maximumDate());
}

void TDateBox::showTyped()
{
    // The box holds the date typed so far, or the one it held before while the text names
    // none (a day of one digit may still get its second one).
    const QDate d = ParseTyped(typed);
    setDate(d.isValid() && d >= minimumDate() && d <= maximumDate() ? d : before);
    lineEdit()->setText(typed);
    lineEdit()->setCursorPosition(int(typed.size()));
}

void TDateBox::endTyping(bool say)
{
    if (!typing)
        return;
    const bool noDate = TypedNoDate();
    const QString text = typed;
    typing = false;
    typed.clear();
    lineEdit()->setText(textFromDateTime(dateTime()));
    lineEdit()->setCursorPosition(int(lineEdit()->text().size()));
    dropped = noDate ? date() : QDate();
    // Said once, when the event that ended the typing is over: nothing of the box runs under
    // the message, and a grid cell's editor may have closed meanwhile (Enter).
    if (noDate && say)
        QTimer::singleShot(0, qApp, [text] { MessageWarning(QStringLiteral("“%1”不是有效的日期").arg(text)); });
}

void TDateBox::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool typedChar = plain && !isReadOnly() && text.size() == 1 && isTypedChar(text.at(0));
    if (typedChar)
        dropped = QDate();
    if (typedChar && !typing && !fresh && lineEdit()->selectedText() != lineEdit()->text()) {
        // Typed over a part of the date: the box edits that part, until the characters typed
        // in a row name a whole date, which is then the date, wherever the caret stood.
        if (!partialDate(run + text))
            run.clear();
        if (run.isEmpty())
            runFrom = date();
        run += text;
        if (!ParseTyped(run).isValid()) {
            QDateEdit::keyPressEvent(event);
            return;
        }
        typing = true;
        typed = run;
        before = runFrom;
        showTyped();
        event->accept();
        return;
    }
    if (plain && event->key() == Qt::Key_Backspace && !typing)
        run.chop(1);
    else
        run.clear();
    if (typedChar && (typing || fresh || lineEdit()->selectedText() == lineEdit()->text())) {
        if (!typing) {
            typed.clear();
            before = date();
        }
        if (partialDate(typed + text)) {
            typing = true;
            typed += text;
            showTyped();
        }
        event->accept();
        return;
    }
    if (typing && plain && event->key() == Qt::Key_Backspace) {
        typed.chop(1);
        showTyped();
        event->accept();
        return;
    }
    const bool wasTyping = typing;
    fresh = false;
    // Any other key ends the typing: the box shows the date it holds. Escape drops the text
    // without a word.
    endTyping(!event->matches(QKeySequence::Cancel));
    if (wasTyping && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        // A whole date was typed: Tab leaves the box rather than going to one of its parts.
        event->accept();
        QAbstractSpinBox::focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    QDateEdit::keyPressEvent(event);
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
    const bool left = (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
                      static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    if (watched == lineEdit() && left) {
        if (event->type() == QEvent::MouseButtonPress && !entering) {
            caretPlaced();
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // A double-click picks the part under it, also when its first click entered the
            // box: the whole text is not selected over it.
            entering = false;
            caretPlaced();
        }
    }
    return QDateEdit::eventFilter(watched, event);
}

void TDateBox::focusOutEvent(QFocusEvent *event)
{
    endTyping();
    run.clear();
    QDateEdit::focusOutEvent(event);
}

QValidator::State TDateBox::validate(QString &input, int &pos) const
{
    if (typing) {
        const QDate d = ParseTyped(input);
        if (d.isValid() && d >= minimumDate() && d <= maximumDate())
            return QValidator::Acceptable;
        if (partialDate(input))
            return QValidator::Intermediate;
    }
    const QValidator::State state = QDateEdit::validate(input, pos);
    if (state == QValidator::Invalid && input.startsWith(QLatin1Char('-'))) {
        // The year emptied with Backspace: its text would read as a year below zero. It is a
        // part still to be typed, as an emptied month or day is.
        const QString year = QString::number(date().year());
        QString withYear = year + input;
        int at = pos + int(year.size());
        if (QDateEdit::validate(withYear, at) != QValidator::Invalid)
            return QValidator::Intermediate;
    }
    return state;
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
