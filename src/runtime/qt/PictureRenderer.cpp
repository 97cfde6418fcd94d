#include "runtime/qt/PictureRenderer.h"

#include "runtime/forms/Form.h"
#include "runtime/forms/Picture.h"
#include "runtime/qt/QtFormPeer.h"
#include "runtime/qt/QtStyle.h"
#include "runtime/qt/QtToolkit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <algorithm>

namespace lw::qt {

namespace {

QPoint nearestPointIn(const QRect& rect, const QPoint& point) {
    return {std::clamp(point.x(), rect.left(), rect.right()),
            std::clamp(point.y(), rect.top(), rect.bottom())};
}

// Where a callout's line ends: the point of the target nearest the caption, a little inside so
// the line visibly reaches it.
QPoint anchorOn(const QRect& target, const QRect& caption) {
    const QRect inner =
        target.adjusted(2, 2, -2, -2).isValid() ? target.adjusted(2, 2, -2, -2) : target;
    return nearestPointIn(inner, caption.center());
}

// The sample window as Qt draws it, and where each of its controls lies in that drawing.
struct SampleGrab {
    QPixmap client;
    std::vector<std::pair<const forms::Control*, QRect>> controlRects;
};

// Where a line to a control ends: at a label's text, not somewhere in the empty part of it.
QRect targetArea(const QWidget& widget) {
    const QRect whole(QPoint(0, 0), widget.size());
    const auto* label = qobject_cast<const QLabel*>(&widget);
    if (label == nullptr || label->text().trimmed().isEmpty()) {
        return whole;
    }
    return label->fontMetrics().boundingRect(
        label->contentsRect(), static_cast<int>(label->alignment()) | Qt::TextWordWrap,
        label->text().trimmed());
}

// The sample gets widgets of its own for as long as it is drawn; it is never shown, and its
// controls are detached again before the widgets go.
SampleGrab grabSampleWidgets(const QtToolkit& toolkit, forms::Form& sample,
                             QPointer<FormWindow>& widgets) {
    SampleGrab grab;
    QtFormPeer peer(toolkit, sample);
    FormWindow& window = peer.window();
    widgets = &window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.ensurePolished();
    grab.client = window.grab();
    grab.client.setDevicePixelRatio(window.devicePixelRatioF());
    for (const forms::Control* control : sample.controls()) {
        if (QWidget* widget = peer.widgetOf(*control)) {
            grab.controlRects.emplace_back(
                control, targetArea(*widget).translated(widget->mapTo(&window, QPoint(0, 0))));
        }
    }
    for (forms::Control* control : sample.controls()) {
        control->attachPeer(nullptr);
    }
    return grab;
}

SampleGrab grabSample(const QtToolkit& toolkit, forms::Form& sample) {
    QPointer<FormWindow> widgets;
    SampleGrab grab = grabSampleWidgets(toolkit, sample, widgets);
    // The peer hands its window to the event loop to destroy, as a form may be unloading from
    // inside its own handler. No handler of the sample's window ever ran, so it goes now: else
    // its widgets would still stand while the monitor windows are built, and the memory they
    // leave behind would stay with the program for good.
    if (widgets) {
        QCoreApplication::sendPostedEvents(widgets, QEvent::DeferredDelete);
    }
    return grab;
}

// The sample as drawn into the picture: a title bar with its caption above the grabbed client
// area, and a thin frame around both.
class DrawnSample {
public:
    DrawnSample(const QtToolkit& toolkit, const forms::Picture& picture, const forms::Form& sample,
                const SampleGrab& grab)
        : grab_(grab), titleFont_(qtFont(sample.font())), titleMetrics_(titleFont_),
          caption_(QString::fromStdString(sample.Caption())) {
        const QPoint origin(toolkit.toPixels(picture.sampleLeft),
                            toolkit.toPixels(picture.sampleTop));
        clientSize_ = grab.client.deviceIndependentSize().toSize();
        title_ = QRect(origin, QSize(clientSize_.width(), titleMetrics_.height() + 6));
        titleText_ = title_.adjusted(kTitlePad, 0, -kTitlePad, 0);
        clientAt_ = title_.bottomLeft() + QPoint(0, 1);
    }

    void draw(QPainter& painter) const {
        const QPalette palette = QApplication::palette();
        painter.fillRect(title_, palette.color(QPalette::Active, QPalette::Highlight));
        painter.setFont(titleFont_);
        painter.setPen(palette.color(QPalette::Active, QPalette::HighlightedText));
        painter.drawText(titleText_, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         caption_);
        painter.drawPixmap(clientAt_, grab_.client);
        painter.setPen(QPen(palette.color(QPalette::Active, QPalette::Dark), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(title_.topLeft(),
                               QSize(title_.width(), title_.height() + 1 + clientSize_.height()))
                             .adjusted(0, 0, -1, -1));
    }

    // Where a callout's target lies in the picture; empty for a control the grab did not find.
    QRect targetRect(const forms::CalloutTarget& target) const {
        if (target.control != nullptr) {
            for (const auto& [control, rect] : grab_.controlRects) {
                if (control == target.control) {
                    return rect.translated(clientAt_);
                }
            }
            return {};
        }
        const int from = static_cast<int>(target.captionFrom);
        const int left = titleText_.left() + titleMetrics_.horizontalAdvance(caption_.left(from));
        const int width = titleMetrics_.horizontalAdvance(
            caption_.mid(from, static_cast<int>(target.captionLength)));
        return {left, title_.top() + 2, width, title_.height() - 4};
    }

private:
    static constexpr int kTitlePad = 4;

    const SampleGrab& grab_;
    QFont titleFont_;
    QFontMetrics titleMetrics_;
    QString caption_;
    QSize clientSize_;
    QRect title_;
    QRect titleText_;
    QPoint clientAt_;
};

// Each callout's text in its area, with a line and a dot at the end for each of its targets.
void drawCallouts(QPainter& painter, const QtToolkit& toolkit, const forms::Picture& picture,
                  const std::vector<forms::Callout>& callouts, const DrawnSample& sample) {
    const QColor lineColor = qtColor(picture.lineColor);
    painter.setFont(qtFont(picture.font));
    for (const forms::Callout& callout : callouts) {
        const QRect area(
            toolkit.toPixels(callout.textArea.left), toolkit.toPixels(callout.textArea.top),
            toolkit.toPixels(callout.textArea.width), toolkit.toPixels(callout.textArea.height));
        const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap;
        const QString text = QString::fromStdString(callout.text);
        const QRect drawn = painter.boundingRect(area, flags, text);
        painter.setPen(QPen(lineColor, 1));
        painter.setBrush(lineColor);
        for (const forms::CalloutTarget& target : callout.targets) {
            const QRect rect = sample.targetRect(target);
            if (!rect.isValid()) {
                continue;
            }
            const QPoint end = anchorOn(rect, drawn);
            painter.drawLine(nearestPointIn(drawn.adjusted(-1, -1, 1, 1), end), end);
            painter.drawEllipse(QPointF(end), 1.5, 1.5);
        }
        painter.setPen(qtColor(picture.textColor));
        painter.drawText(area, flags, text);
    }
}

} // namespace

QImage renderPicture(const QtToolkit& toolkit, const forms::Picture& picture,
                     qreal devicePixelRatio, const QColor& background) {
    if (!picture.compose) {
        return {};
    }
    const forms::PictureContent content = picture.compose();
    if (!content.sample) {
        return {};
    }
    const SampleGrab grab = grabSample(toolkit, *content.sample);

    const QSize size(toolkit.toPixels(picture.width), toolkit.toPixels(picture.height));
    QImage image(size * devicePixelRatio, QImage::Format_RGB888);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(background);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const DrawnSample sample(toolkit, picture, *content.sample, grab);
    sample.draw(painter);
    drawCallouts(painter, toolkit, picture, content.callouts, sample);
    return image;
}

} // namespace lw::qt
