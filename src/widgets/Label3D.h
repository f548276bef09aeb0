#pragma once

#include "widgets/OleColor.h"

#include <QFont>
#include <QVariantMap>
#include <QWidget>

class QLabel;

namespace tf::widgets {

class FrontLabel;

// Text with a relief look: the caption drawn twice, a back copy (in ForeColor1) and over it a
// front copy (in ForeColor2), one pixel (15 twips) apart in the direction Phase selects
// (0: back copy below right, 1: below left, 2: above right, 3: above left; 4..255
// leave the labels where they are). Only the front label's pointer events reach the
// container, as the signals below. Sizes are kept in twips (15 twips = 1 pixel).
//
// Colours are 0x00BBGGRR values (top bit: system colour). Every property write emits
// propertyChanged(name).
class Label3D : public QWidget
{
    Q_OBJECT
public:
    // The caption's place across the control; the values are those the saved settings hold.
    enum class TextAlignment : qint16
    {
        Left = 0,
        Right = 1,
        Center = 2
    };
    Q_ENUM(TextAlignment)
    // The frame around the front copy.
    enum class BorderStyle : qint16
    {
        None = 0,
        FixedSingle = 1
    };
    Q_ENUM(BorderStyle)

    explicit Label3D(QWidget* parent = nullptr);

    bool isEnabled3D() const;
    void setEnabled3D(bool enabled);
    QFont font3D() const;
    void setFont3D(const QFont& font);
    quint32 foreColor1() const { return foreColor1_; }
    void setForeColor1(quint32 colour);
    quint32 foreColor2() const { return foreColor2_; }
    void setForeColor2(quint32 colour);
    QString caption() const;
    void setCaption(const QString& text);
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment alignment);
    qint32 phase() const { return phase_; }
    void setPhase(qint32 phase); // stored as an unsigned byte
    quint32 backColor() const { return backColor_; }
    void setBackColor(quint32 colour);
    BorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(BorderStyle style);
    void refresh() { update(); }

    // Place and size in twips; sizes below 100 twips grow to 100.
    void setGeometryTwips(int left, int top, int width, int height);
    int widthTwips() const { return widthTwips_; }
    int heightTwips() const { return heightTwips_; }
    QPoint backLabelPosTwips() const;  // the back copy, relative to the control
    QPoint frontLabelPosTwips() const; // the front copy

    // Saved settings: values equal to their default are left out; missing ones read as default.
    QVariantMap writeProperties() const;
    void readProperties(const QVariantMap& bag);

    QLabel* backLabel() const;
    QLabel* frontLabel() const;

signals:
    void clicked();
    void doubleClicked();
    void mousePressed(int button, int shift, float x, float y);
    void mouseMoved(int button, int shift, float x, float y);
    void mouseReleased(int button, int shift, float x, float y);
    void propertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layoutStep();
    void applyColours();
    QFont ambientFont() const;

    QLabel* back_;
    FrontLabel* front_;
    quint32 foreColor1_ = kOleHighlightText;
    quint32 foreColor2_ = kOleButtonText;
    quint32 backColor_ = kOleButtonFace;
    TextAlignment alignment_ = TextAlignment::Left;
    BorderStyle borderStyle_ = BorderStyle::None;
    quint8 phase_ = 0;
    int widthTwips_ = 100;
    int heightTwips_ = 100;
    QPoint backPos_;
    QPoint frontPos_;
    bool inLayout_ = false;
};

} // namespace tf::widgets
