/*
 * Draws a caption with a relief look as two stacked QLabel copies inside one widget: the back copy
 * in ForeColor1 and, raised above it, a FrontLabel copy in ForeColor2 that turns its pointer input
 * into the control's signals. Each setter stores its value, passes it to both copies where it
 * concerns the text, and emits propertyChanged. layoutStep sizes both copies to the control and
 * offsets them by 15 twips as the phase selects. Sizes live in widthTwips_ and heightTwips_, and
 * inLayout_ lets resizeEvent tell a resize the control makes itself from one made from outside.
 * readProperties replays a saved bag through the setters with signals blocked.
 */
#include "widgets/Label3D.h"

#include "widgets/AccessibleLabel3D.h"
#include "widgets/ClassicLook.h"

#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

namespace tf::widgets {

namespace {
using twips::px;

// The least width and height in twips; setGeometryTwips and layoutStep both raise smaller sizes to
// it.
constexpr int kMinTwips = 100;
// The text of a new control, and the default that writeProperties and readProperties use for
// Caption.
const QString kDefaultCaption = QStringLiteral("Label3D");

int shiftState(Qt::KeyboardModifiers m)
{
    // Bits 1, 2 and 4 for Shift, Control and Alt, combined: Shift with Control gives 3.
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

int buttonCode(Qt::MouseButtons b)
{
    // Bits 1, 2 and 4 for the left, right and middle buttons: a move with left and middle held
    // gives 5.
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

Qt::Alignment qtAlignment(Label3D::TextAlignment a)
{
    // The horizontal choice is always paired with AlignTop.
    switch (a) {
    case Label3D::TextAlignment::Right:
        return Qt::AlignRight | Qt::AlignTop;
    case Label3D::TextAlignment::Center:
        return Qt::AlignHCenter | Qt::AlignTop;
    default: // Left, and any other value read from saved settings
        return Qt::AlignLeft | Qt::AlignTop;
    }
}
} // namespace

// The front copy: the only part whose pointer events reach the container.
class FrontLabel : public QLabel
{
public:
    // Tracking is on, so mouseMoved is emitted even while no button is held.
    explicit FrontLabel(Label3D* owner) : QLabel(owner), owner_(owner) { setMouseTracking(true); }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        // button() is the one button that changed, so a press or release reports a single bit,
        // while a move reports every held button through buttons().
        emit owner_->mousePressed(buttonCode(e->button()), shiftState(e->modifiers()),
                                  float(e->position().x()), float(e->position().y()));
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        emit owner_->mouseMoved(buttonCode(e->buttons()), shiftState(e->modifiers()),
                                float(e->position().x()), float(e->position().y()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        emit owner_->mouseReleased(buttonCode(e->button()), shiftState(e->modifiers()),
                                   float(e->position().x()), float(e->position().y()));
        // clicked is emitted only when the release falls inside the front label, so a press
        // dragged off the caption raises mouseReleased but no click.
        if (rect().contains(e->position().toPoint()))
            emit owner_->clicked();
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { emit owner_->doubleClicked(); }

private:
    Label3D* owner_;
};

// Both copies are children of the control; front_ is raised over back_ below, so the front copy is
// drawn last.
Label3D::Label3D(QWidget* parent) : QWidget(parent), back_(new QLabel(this)), front_(new FrontLabel(this))
{
    setAttribute(Qt::WA_StyledBackground, false);
    // The control's own Window colour, set from BackColor in applyColours, fills the background
    // behind the two translucent copies.
    setAutoFillBackground(true);
    setMouseTracking(true);
    // The back copy lets pointer events through, so they go to the front copy where it lies and to
    // the control's own handlers on the strip only the back copy covers.
    back_->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QLabel* l : {back_, static_cast<QLabel*>(front_)}) {
        l->setText(kDefaultCaption);
        l->setAlignment(qtAlignment(TextAlignment::Left));
        l->setAutoFillBackground(false);
        l->setAttribute(Qt::WA_TranslucentBackground);
        // Both copies start in the parent's font, which is also the Font default that
        // writeProperties compares against.
        l->setFont(ambientFont());
    }
    front_->raise();
    presentAsOneLabel(this);
    applyColours();
    // Sizes both copies to the 100 by 100 twip default and places them for phase 0.
    layoutStep();
}

QLabel* Label3D::backLabel() const
{
    return back_;
}

QLabel* Label3D::frontLabel() const
{
    return front_;
}

QFont Label3D::ambientFont() const
{
    // The parent's font when there is a parent, otherwise the control's own.
    return parentWidget() ? parentWidget()->font() : QWidget::font();
}

void Label3D::applyColours()
{
    // Each palette is copied, changed in one role and set back, so the other roles stay as they
    // are; system colours are read from the application palette at this call.
    QPalette pb = back_->palette();
    pb.setColor(QPalette::WindowText, fromOleColor(foreColor1_));
    back_->setPalette(pb);
    QPalette pf = front_->palette();
    pf.setColor(QPalette::WindowText, fromOleColor(foreColor2_));
    front_->setPalette(pf);
    QPalette own = palette();
    own.setColor(QPalette::Window, fromOleColor(backColor_));
    setPalette(own);
}

bool Label3D::isEnabled3D() const
{
    // The back copy's state is read; setEnabled3D sets both copies alike.
    return back_->isEnabled();
}

void Label3D::setEnabled3D(bool enabled)
{
    back_->setEnabled(enabled);
    front_->setEnabled(enabled);
    emit propertyChanged(QStringLiteral("Enabled"));
}

QFont Label3D::font3D() const
{
    return back_->font();
}

void Label3D::setFont3D(const QFont& font)
{
    back_->setFont(font);
    front_->setFont(font);
    emit propertyChanged(QStringLiteral("Font"));
}

void Label3D::setForeColor1(quint32 colour)
{
    foreColor1_ = colour;
    applyColours();
    emit propertyChanged(QStringLiteral("ForeColor1"));
}

void Label3D::setForeColor2(quint32 colour)
{
    foreColor2_ = colour;
    applyColours();
    emit propertyChanged(QStringLiteral("ForeColor2"));
}

QString Label3D::caption() const
{
    // The caption is read from the back copy; setCaption writes the same text to both.
    return back_->text();
}

void Label3D::setCaption(const QString& text)
{
    back_->setText(text);
    front_->setText(text);
    announceCaptionChange(this);
    emit propertyChanged(QStringLiteral("Caption"));
}

void Label3D::setAlignment(TextAlignment alignment)
{
    alignment_ = alignment;
    back_->setAlignment(qtAlignment(alignment_));
    front_->setAlignment(qtAlignment(alignment_));
    emit propertyChanged(QStringLiteral("Alignment"));
}

void Label3D::setPhase(qint32 phase)
{
    // Only the low byte is kept: 257 becomes 1 and -1 becomes 255, a phase layoutStep leaves in
    // place.
    phase_ = static_cast<quint8>(phase & 0xFF);
    layoutStep();
    emit propertyChanged(QStringLiteral("Phase"));
}

void Label3D::setBackColor(quint32 colour)
{
    backColor_ = colour;
    applyColours();
    emit propertyChanged(QStringLiteral("BackColor"));
}

void Label3D::setBorderStyle(BorderStyle style)
{
    borderStyle_ = style;
    // Only the front copy gets a frame, one pixel wide; any style other than FixedSingle draws
    // none.
    front_->setFrameStyle(borderStyle_ == BorderStyle::FixedSingle ? (QFrame::Box | QFrame::Plain)
                                                                   : QFrame::NoFrame);
    front_->setLineWidth(1);
    emit propertyChanged(QStringLiteral("BorderStyle"));
}

void Label3D::setGeometryTwips(int left, int top, int width, int height)
{
    widthTwips_ = width;
    heightTwips_ = height;
    // inLayout_ keeps resizeEvent from turning the pixel size back into twips, which would replace
    // the twip values just stored.
    inLayout_ = true;
    // Example: a width of 50 twips is stored as 50 while the widget gets the pixel width of 100
    // twips; layoutStep then raises widthTwips_ to 100 as well.
    setGeometry(px(left), px(top), px(std::max(width, kMinTwips)), px(std::max(height, kMinTwips)));
    inLayout_ = false;
    layoutStep();
}

QPoint Label3D::backLabelPosTwips() const
{
    return backPos_;
}

QPoint Label3D::frontLabelPosTwips() const
{
    return frontPos_;
}

void Label3D::layoutStep()
{
    // Sizes below the minimum, from setGeometryTwips or a small outside resize, are raised here.
    if (widthTwips_ < kMinTwips)
        widthTwips_ = kMinTwips;
    if (heightTwips_ < kMinTwips)
        heightTwips_ = kMinTwips;
    const QSize size(px(widthTwips_), px(heightTwips_));
    // The flag is set around the resize so that resizeEvent, if it runs now, leaves the twip sizes
    // alone.
    inLayout_ = true;
    if (QWidget::size() != size)
        resize(size);
    inLayout_ = false;
    // Both copies are as large as the control, so the one moved by 15 twips reaches that far past
    // the control's edge and is clipped there.
    back_->resize(size);
    front_->resize(size);
    // Example: phase 1 puts the back copy at (0, 15) and the front at (15, 0), so the back copy
    // shows one step below and one step left of the front one.
    switch (phase_) {
    case 0:
        backPos_ = {15, 15};
        frontPos_ = {0, 0};
        break;
    case 1:
        backPos_ = {0, 15};
        frontPos_ = {15, 0};
        break;
    case 2:
        backPos_ = {15, 0};
        frontPos_ = {0, 15};
        break;
    case 3:
        backPos_ = {0, 0};
        frontPos_ = {15, 15};
        break;
    default:
        break; // other phases leave the labels where they are
    }
    // Positions are kept in twips and turned into pixels only for the move.
    back_->move(twips::point(backPos_.x(), backPos_.y()));
    front_->move(twips::point(frontPos_.x(), frontPos_.y()));
}

void Label3D::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resize started by setGeometryTwips or layoutStep returns here; only an outside resize
    // reaches the lines below.
    if (inLayout_)
        return;
    // The pixel size is turned back into twips, a width of 40 pixels giving 40 times kPerPixel,
    // and layoutStep refits both copies.
    widthTwips_ = width() * twips::kPerPixel;
    heightTwips_ = height() * twips::kPerPixel;
    layoutStep();
}

// Pointer events on the control's own surface (the strip only the back copy covers) are
// taken here and raise nothing.
void Label3D::mousePressEvent(QMouseEvent* event)
{
    // Accepting keeps the event from passing on to the parent widget.
    event->accept();
}

void Label3D::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void Label3D::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

QVariantMap Label3D::writeProperties() const
{
    QVariantMap bag;
    // The bag holds only keys whose value differs from the default given here; readProperties uses
    // the same defaults for missing keys.
    auto put = [&bag](const char* key, const QVariant& value, const QVariant& def) {
        if (value != def)
            bag.insert(QLatin1String(key), value);
    };
    put("Enabled", isEnabled3D(), true);
    // Font is compared with the parent's current font, so a control still in that font writes no
    // Font key.
    put("Font", font3D(), ambientFont());
    put("ForeColor1", foreColor1_, quint32(0));
    put("ForeColor2", foreColor2_, quint32(0xFFFFFF));
    put("Caption", caption(), kDefaultCaption);
    put("Alignment", static_cast<qint32>(alignment_), qint32(0));
    put("Phase", qint32(phase_), qint32(0));
    put("BackColor", backColor_, kOleButtonFace);
    put("BorderStyle", static_cast<qint32>(borderStyle_), qint32(0));
    return bag;
}

void Label3D::readProperties(const QVariantMap& bag)
{
    auto get = [&bag](const char* key, const QVariant& def) { return bag.value(QLatin1String(key), def); };
    // Signals stay blocked for the whole read, so none of the setters below emits propertyChanged.
    const QSignalBlocker quiet(this);
    setEnabled3D(get("Enabled", true).toBool());
    setForeColor1(get("ForeColor1", quint32(0)).toUInt());
    setForeColor2(get("ForeColor2", quint32(0xFFFFFF)).toUInt());
    setCaption(get("Caption", kDefaultCaption).toString());
    // A stored value outside the named ones is kept as it is (shown left-aligned).
    setAlignment(static_cast<TextAlignment>(static_cast<qint16>(get("Alignment", 0).toInt())));
    // A missing Font key reads as the parent's font.
    setFont3D(get("Font", ambientFont()).value<QFont>());
    setBorderStyle(static_cast<BorderStyle>(static_cast<qint16>(get("BorderStyle", 0).toInt())));
    // Phase is stored directly, without setPhase, and the layout is done once by the layoutStep at
    // the end.
    phase_ = static_cast<quint8>(get("Phase", 0).toInt() & 0xFF);
    setBackColor(get("BackColor", kOleButtonFace).toUInt());
    layoutStep();
}

} // namespace tf::widgets
