#include "ProgramIcon.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QString>

QIcon programIcon() {
    // The pixels were drawn from the SVG when the program was built (lw_render_icon) and are
    // stored uncompressed: decoding an SVG or a PNG here would bring a renderer or a decoder, and
    // their code, into every run for a few small pixmaps.
    QIcon icon;
    const QDir icons(QStringLiteral(":/icons"));
    // No name filter: QDir matches one through a regular expression, which would load a regular
    // expression library for this alone. The folder holds nothing but the icon's files.
    for (const QString& name : icons.entryList(QDir::Files)) {
        const int size = name.section(QLatin1Char('-'), 1).section(QLatin1Char('.'), 0, 0).toInt();
        const QResource pixels(icons.filePath(name));
        if (size <= 0 || pixels.compressionAlgorithm() != QResource::NoCompression ||
            pixels.size() != qint64{size} * size * 4) {
            continue;
        }
        const QImage image(pixels.data(), size, size, QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
