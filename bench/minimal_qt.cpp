// The yardstick for lineWarden's footprint: the least a Qt Widgets program needs to show the same
// windows: a launcher-sized window with a line of text and a button, and WINDOWS small
// always-on-top windows, each with the same labels and two lists, updated every second.
// Usage: minimal_qt WINDOWS
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int windows = argc > 1 ? std::max(1, atoi(argv[1])) : 4;

    struct Window {
        std::unique_ptr<QWidget> widget;
        std::vector<QLabel*> labels;
        QListWidget* history = nullptr;
        QListWidget* idle = nullptr;
    };
    std::vector<Window> all;
    for (int i = 0; i < windows; ++i) {
        Window w;
        w.widget = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
        w.widget->setFixedSize(358, 68);
        w.widget->move(563 + 3 * i, 78 + 7 * i);
        for (int l = 0; l < 9; ++l) {
            auto* label = new QLabel(w.widget.get());
            label->setGeometry((l % 3) * 80, (l / 3) * 17, 78, 15);
            w.labels.push_back(label);
        }
        w.history = new QListWidget(w.widget.get());
        w.history->setGeometry(240, 0, 106, 67);
        w.idle = new QListWidget(w.widget.get());
        w.idle->setGeometry(346, 0, 12, 67);
        w.widget->show();
        all.push_back(std::move(w));
    }

    // The launcher's counterpart: lineWarden shows it next to its monitor windows.
    QWidget launcher;
    launcher.setFixedSize(551, 290);
    auto* description = new QLabel(QStringLiteral("One line of description"), &launcher);
    description->setGeometry(24, 248, 497, 17);
    auto* button = new QPushButton(QStringLiteral("More information"), &launcher);
    button->setGeometry(104, 264, 345, 17);
    launcher.show();

    long long tick = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++tick;
        for (auto& w : all) {
            for (auto* label : w.labels) {
                label->setText(QString::number(tick * 1234567));
            }
            if (w.history->count() >= 5) {
                delete w.history->takeItem(0);
                delete w.idle->takeItem(0);
            }
            w.history->addItem(QString::number(tick * 1000));
            w.idle->addItem(QString());
            w.widget->setWindowTitle(QStringLiteral("192.0.2.1 Ethernet Operational %1").arg(tick));
        }
    });
    timer.start(1000);
    return app.exec();
}
