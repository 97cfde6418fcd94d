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

} // namespace

QImage renderPicture(const QtToolkit& toolkit, const forms::Picture& picture,
                     qreal devicePixelRatio) {
    if (!picture.compose) {
        return {};
    }
    const forms::PictureContent content = picture.compose();
    if (!content.sample) {
        return {};
    }
    forms::Form& sample = *content.sample;

    const QSize size(toolkit.toPixels(picture.width), toolkit.toPixels(picture.height));
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);

    // The sample gets widgets of its own for as long as it is drawn; it is never shown.
    QPixmap client;
    std::vector<std::pair<const forms::Control*, QRect>> controlRects;
    {
        QtFormPeer peer(toolkit, sample);
        FormWindow& window = peer.window();
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.ensurePolished();
        client = window.grab();
        client.setDevicePixelRatio(window.devicePixelRatioF());
        for (const forms::Control* control : sample.controls()) {
            if (QWidget* widget = peer.widgetOf(*control)) {
                // A line to a label ends at its text, not somewhere in the empty part of it.
                QRect rect(QPoint(0, 0), widget->size());
                if (const auto* label = qobject_cast<const QLabel*>(widget);
                    label != nullptr && !label->text().trimmed().isEmpty()) {
                    rect = label->fontMetrics().boundingRect(label->contentsRect(),
                                                             static_cast<int>(label->alignment()) |
                                                                 Qt::TextWordWrap,
                                                             label->text().trimmed());
                }
                controlRects.emplace_back(control,
                                          rect.translated(widget->mapTo(&window, QPoint(0, 0))));
            }
        }
        for (forms::Control* control : sample.controls()) {
            control->attachPeer(nullptr);
        }
    }

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const QFont titleFont = qtFont(sample.font());
    const QFontMetrics titleMetrics(titleFont);
    const int titlePad = 4;
    const QPoint origin(toolkit.toPixels(picture.sampleLeft), toolkit.toPixels(picture.sampleTop));
    const QSize clientSize = client.deviceIndependentSize().toSize();
    const QRect title(origin, QSize(clientSize.width(), titleMetrics.height() + 6));
    const QPoint clientAt = title.bottomLeft() + QPoint(0, 1);

    const QPalette palette = QApplication::palette();
    painter.fillRect(title, palette.color(QPalette::Active, QPalette::Highlight));
    painter.setFont(titleFont);
    painter.setPen(palette.color(QPalette::Active, QPalette::HighlightedText));
    const QString caption = QString::fromStdString(sample.Caption());
    const QRect titleText = title.adjusted(titlePad, 0, -titlePad, 0);
    painter.drawText(titleText, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
    painter.drawPixmap(clientAt, client);
    painter.setPen(QPen(palette.color(QPalette::Active, QPalette::Dark), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(
        QRect(title.topLeft(), QSize(title.width(), title.height() + 1 + clientSize.height()))
            .adjusted(0, 0, -1, -1));

    const auto targetRect = [&](const forms::CalloutTarget& target) -> QRect {
        if (target.control != nullptr) {
            for (const auto& [control, rect] : controlRects) {
                if (control == target.control) {
                    return rect.translated(clientAt);
                }
            }
            return {};
        }
        const int from = static_cast<int>(target.captionFrom);
        const int left = titleText.left() + titleMetrics.horizontalAdvance(caption.left(from));
        const int width = titleMetrics.horizontalAdvance(
            caption.mid(from, static_cast<int>(target.captionLength)));
        return {left, title.top() + 2, width, title.height() - 4};
    };

    const QFont calloutFont = qtFont(picture.font);
    const QColor lineColor = qtColor(picture.lineColor);
    painter.setFont(calloutFont);
    for (const forms::Callout& callout : content.callouts) {
        const QRect area(
            toolkit.toPixels(callout.textArea.left), toolkit.toPixels(callout.textArea.top),
            toolkit.toPixels(callout.textArea.width), toolkit.toPixels(callout.textArea.height));
        const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap;
        const QString text = QString::fromStdString(callout.text);
        const QRect drawn = painter.boundingRect(area, flags, text);
        painter.setPen(QPen(lineColor, 1));
        painter.setBrush(lineColor);
        for (const forms::CalloutTarget& target : callout.targets) {
            const QRect rect = targetRect(target);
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
    return image;
}

} // namespace lw::qt
