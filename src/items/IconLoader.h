#pragma once

#include <QImage>
#include <QString>

// An icon as the grid draws it: nothing (no icon), a blank (a file that exists but holds no icon; it
// keeps its place and nothing is drawn), or a 32 x 32 picture with transparency.
class IconHandle {
public:
    IconHandle() = default;
    static IconHandle blank() {
        IconHandle h;
        h.m_blank = true;
        return h;
    }
    explicit IconHandle(QImage image) : m_image(std::move(image)) {}

    bool isNull() const { return !m_blank && m_image.isNull(); } // "no icon"
    bool isBlank() const { return m_blank; }
    const QImage& image() const { return m_image; }

private:
    QImage m_image;
    bool m_blank = false;
};

// Size icons are drawn at.
inline constexpr int kIconSize = 32;

// The icon number `index` of a file: an icon file (.ico with several images, .png, .svg, .xpm), a
// .desktop file's Icon, a program (through the .desktop entry that runs it), or the stock library
// (getSystemFolder() + "/shell32.dll"; any path ending in "shell32.dll" that is not a real file).
// Null when the file does not exist or has no such icon; blank when it exists but holds no icon.
IconHandle extractIcon(const QString& path, int index);
// How many icons the file holds (the stock library's count for the library; 0 for none).
int iconCount(const QString& path);
// The stock library's path.
QString stockIconLibrary();
// Whether `path` names the stock library (its path, or a "shell32.dll" that is not a real file).
bool isStockLibrary(const QString& path);
