#include "window/Clipboard.h"

#include "platform/SelectionProbe.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace clipboard {

QString text() {
    QClipboard* cb = QGuiApplication::clipboard();
    // Reading what another program holds on X means asking it, and Qt would wait seconds for an
    // owner that does not answer.
    if (!cb->ownsClipboard() && QGuiApplication::platformName() == QLatin1String("xcb")) {
        const auto owner = selectionprobe::clipboardOwner(qgetenv("DISPLAY"), kOwnerTimeoutMs);
        if (owner != selectionprobe::Owner::Answers)
            return {};
    }
    const QMimeData* data = cb->mimeData(QClipboard::Clipboard);
    if (!data)
        return {};
    // Copied files are no text, even where the file manager offers their names as text too.
    if (data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        if (!urls.isEmpty() &&
            std::all_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); }))
            return {};
    }
    return data->hasText() ? data->text() : QString();
}

void setText(const QString& text) {
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

} // namespace clipboard
