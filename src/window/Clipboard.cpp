#include "window/Clipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <memory>

namespace clipboard {

namespace {

// What Qt holds itself: the clipboard of this process, or every clipboard on a platform that keeps
// it in the process.
Result ownText(qint64 maxBytes) {
    Result result;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasText())
        return result;
    // Copied files are no text, even where the file manager offers their names as text too.
    if (data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        if (!urls.isEmpty() &&
            std::all_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); }))
            return result;
    }
    const QString text = data->text();
    result.size = text.toUtf8().size();
    if (result.size > maxBytes) {
        result.status = Status::TooLarge;
        return result;
    }
    result.status = Status::Text;
    result.text = text;
    return result;
}

} // namespace

void readText(QObject* context, qint64 maxBytes, std::function<void(const Result&)> done) {
    QClipboard* cb = QGuiApplication::clipboard();
    if (cb->ownsClipboard() || QGuiApplication::platformName() != QLatin1String("xcb")) {
        done(ownText(maxBytes));
        return;
    }
    // Another program's clipboard: asked on a connection and a thread of our own, so that an owner that
    // hangs or sends without end holds up nothing but that thread.
    auto result = std::make_shared<Result>();
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    const QByteArray display = qgetenv("DISPLAY");
    QThread* worker = QThread::create([result, cancel, display, maxBytes] {
        selectionreader::Limits limits;
        limits.maxBytes = maxBytes;
        limits.cancel = cancel.get();
        *result = selectionreader::readClipboardText(display, limits);
    });
    QObject::connect(worker, &QThread::finished, context,
                     [result, done = std::move(done)] { done(*result); });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // A reading still under way when the program ends is stopped and waited for (it looks at the flag
    // at least every 100 ms), so that no thread outlives the application object.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, worker, [worker, cancel] {
        cancel->store(true);
        worker->wait();
    });
    worker->start();
}

void setText(const QString& text) {
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

} // namespace clipboard
