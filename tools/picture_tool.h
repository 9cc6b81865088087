// What the picture tools share: `tool <folder>` on the command line, and each picture saved
// there as PNG.
#pragma once

#include <QImage>
#include <QString>
#include <cstdio>
#include <optional>

namespace zrv::tools {

// The folder argument; nothing, after the usage line, when the command line is wrong.
inline std::optional<QString> PictureFolder(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return std::nullopt;
    }
    return QString::fromLocal8Bit(argv[1]);
}

// False, said on standard error, when the file cannot be written.
inline bool SavePicture(const QImage& picture, const QString& folder, const char* name) {
    const QString path = folder + QLatin1Char('/') + QLatin1String(name);
    if (picture.save(path, "PNG")) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace zrv::tools
