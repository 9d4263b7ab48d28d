// A drag source for the end-to-end tests: a small window titled "dragsource"; a left press in it starts
// a real drag of the files named on the command line (as a file manager offers them: a text/uri-list
// of file: addresses, copy or move). With --uri-list FILE it offers the bytes of FILE as the
// text/uri-list data instead, exactly as they are: what any program, or a crafted web page, can send.
// When the drag ends it prints the action the target took ("copy", "move", "link" or "none") and quits.
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

// QMimeData::setData reads a text/uri-list into addresses and writes them out again, which mends
// what a test needs sent as it is; this one hands out its bytes untouched.
class RawUriList : public QMimeData {
public:
    explicit RawUriList(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }
    bool hasFormat(const QString& format) const override { return format == u"text/uri-list"; }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override {
        return format == u"text/uri-list" ? QVariant(m_bytes) : QVariant();
    }

private:
    QByteArray m_bytes;
};

class Source : public QWidget {
public:
    Source(QList<QUrl> urls, QByteArray uriList) : m_urls(std::move(urls)), m_uriList(std::move(uriList)) {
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
        QMimeData* data = m_uriList.isNull() ? new QMimeData : new RawUriList(m_uriList);
        if (m_uriList.isNull())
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
    QByteArray m_uriList;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<QUrl> urls;
    QByteArray uriList;
    int x = 600, y = 300;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == u"--at" && i + 2 < argc) {
            x = std::atoi(argv[++i]);
            y = std::atoi(argv[++i]);
        } else if (arg == u"--uri-list" && i + 1 < argc) {
            QFile file(QString::fromLocal8Bit(argv[++i]));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "dragsource: cannot read %s\n", argv[i]);
                return 2;
            }
            uriList = file.read(1 << 20); // a test's list, not a file to be trusted for its size
            if (uriList.isNull())
                uriList = QByteArray("");
        } else if (arg.contains(QStringLiteral("://"))) {
            urls << QUrl(arg); // an address as it is (not a local file)
        } else {
            urls << QUrl::fromLocalFile(arg);
        }
    }
    Source source(urls, uriList);
    source.move(x, y);
    source.show();
    return app.exec();
}
