// A drag source for the end-to-end tests: a small window titled "dragsource"; a left press in it starts
// a real drag of the files named on the command line (as a file manager offers them: a text/uri-list
// of file: addresses, copy or move). When the drag ends it prints the action the target took
// ("copy", "move", "link" or "none") and quits.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class Source : public QWidget {
public:
    explicit Source(QList<QUrl> urls) : m_urls(std::move(urls)) {
        setWindowTitle(QStringLiteral("dragsource"));
        setWindowFlag(Qt::X11BypassWindowManagerHint); // placed exactly where the scenario says
        resize(160, 120);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0x40, 0x90, 0x40)); }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton)
            return;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls(m_urls);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
        const char* name = action == Qt::CopyAction   ? "copy"
                           : action == Qt::MoveAction ? "move"
                           : action == Qt::LinkAction ? "link"
                                                      : "none";
        std::printf("%s\n", name);
        std::fflush(stdout);
        QApplication::quit();
    }

private:
    QList<QUrl> m_urls;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<QUrl> urls;
    int x = 600, y = 300;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == u"--at" && i + 2 < argc) {
            x = std::atoi(argv[++i]);
            y = std::atoi(argv[++i]);
        } else if (arg.contains(QStringLiteral("://"))) {
            urls << QUrl(arg); // an address as it is (not a local file)
        } else {
            urls << QUrl::fromLocalFile(arg);
        }
    }
    Source source(urls);
    source.move(x, y);
    source.show();
    return app.exec();
}
