#include "runtime/report/pagemodel.h"

#include "runtime/values/diskwrite.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>

#include <cerrno>

#include <stdlib.h>
#include <unistd.h>

namespace tbk::report {

namespace {

// What a folder lacks for the page file, in the user's words.
QString lacking(int error) {
    switch (error) {
    case ENOSPC: return QStringLiteral("no space is left on its disk");
    case EDQUOT: return QStringLiteral("the disk quota is used up");
    case EFBIG: return QStringLiteral("the page file reached the size limit for files");
    case EACCES:
    case EPERM: return QStringLiteral("there is no permission to write there");
    case EROFS: return QStringLiteral("it is on a read-only disk");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("it does not exist");
    default: return systemErrorText(error);
    }
}

// Reads `size` bytes at `offset`; 0, -1 when the file ends before them, or the system's error.
int readAllAt(int fd, QByteArray &bytes, qint64 size, qint64 offset) {
    bytes.resize(size);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return -1;
        done += n;
    }
    return 0;
}

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

} // namespace

// The pages of a queue one after another, in a file of the temporary folder or, when that
// cannot take them, of the current one (the catalogue's). A page names its fonts and pictures
// by their place in tables kept here: a long run has a few of each, met on every page.
class PreviewImageQueue::PageFile {
public:
    ~PageFile() {
        for (const Place &p : places_) {
            ::close(p.fd);
            QFile::remove(p.path);
        }
    }

    // The page's place; false when no folder could take it (problem() tells why).
    bool write(const Page &page, Entry &entry) {
        const QMutexLocker lock(&mutex_);
        if (refusing_)
            return false;
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_6_0);
            out << page.paper << quint32(page.items.size());
            for (const DrawItem &it : page.items)
                put(out, it);
        }
        while (!places_.empty() || openNext()) {
            Place &p = places_.back();
            const int error = writeAllAt(p.fd, bytes, p.end);
            if (error == 0) {
                entry.place = int(places_.size()) - 1;
                entry.offset = p.end;
                entry.size = bytes.size();
                p.end += bytes.size();
                return true;
            }
            // What was taken of the page is given back: the disk may be short of just that. The
            // file takes no further page.
            [[maybe_unused]] const int cut = ::ftruncate(p.fd, p.end);
            refused(p.folder, error);
            if (!openNext())
                break;
        }
        refusing_ = true;
        problem_ = QStringLiteral("The report's pages could not be written:\n\n%1").arg(refusals_.join(QLatin1Char('\n')));
        return false;
    }

    // False when the page could not be read back whole (problem() tells why).
    bool read(int number, const Entry &entry, Page &page) {
        page = Page();
        const QMutexLocker lock(&mutex_);
        const Place &p = places_.at(std::size_t(entry.place));
        QByteArray bytes;
        const int error = readAllAt(p.fd, bytes, entry.size, entry.offset);
        QString why;
        if (error > 0) {
            why = systemErrorText(error);
        } else if (error < 0) {
            why = QStringLiteral("the file is shorter than the pages written to it");
        } else {
            QDataStream in(bytes);
            in.setVersion(QDataStream::Qt_6_0);
            quint32 items = 0;
            in >> page.paper >> items;
            page.items.reserve(std::min<quint32>(items, quint32(bytes.size())));
            for (quint32 i = 0; i < items && in.status() == QDataStream::Ok; ++i)
                page.items.push_back(take(in));
            if (in.status() == QDataStream::Ok && in.atEnd())
                return true;
            why = QStringLiteral("the page in it is damaged");
        }
        page = Page();
        problem_ = QStringLiteral("Page %1 of the report could not be read back from %2: %3.").arg(number).arg(shown(p.path), why);
        return false;
    }

    QString problem() {
        const QMutexLocker lock(&mutex_);
        return problem_;
    }

private:
    void put(QDataStream &out, const DrawItem &it) {
        const bool clipped = !it.clip.isEmpty();
        out << quint8(it.kind) << it.rect << clipped;
        if (clipped)
            out << it.clip;
        switch (it.kind) {
        case ElementKind::Text:
        case ElementKind::Memo:
            out << it.text.toUtf8() << quint32(fontIndex(it.font)) << quint8(it.align) << qint16(it.rotation);
            break;
        case ElementKind::Line:
        case ElementKind::Box:
            out << it.filled << it.fill;
            break;
        case ElementKind::Image:
            out << qint32(imageIndex(it.image));
            break;
        }
    }

    DrawItem take(QDataStream &in) {
        DrawItem it;
        quint8 kind = 0;
        bool clipped = false;
        in >> kind >> it.rect >> clipped;
        it.kind = ElementKind(kind);
        if (clipped)
            in >> it.clip;
        switch (it.kind) {
        case ElementKind::Text:
        case ElementKind::Memo: {
            QByteArray text;
            quint32 font = 0;
            quint8 align = 0;
            qint16 rotation = 0;
            in >> text >> font >> align >> rotation;
            it.text = QString::fromUtf8(text);
            if (font < fonts_.size())
                it.font = fonts_[font];
            it.align = Align(align);
            it.rotation = rotation;
            break;
        }
        case ElementKind::Line:
        case ElementKind::Box:
            in >> it.filled >> it.fill;
            break;
        case ElementKind::Image: {
            qint32 image = -1;
            in >> image;
            if (image >= 0 && image < images_.size())
                it.image = images_[image];
            break;
        }
        }
        return it;
    }

    qsizetype fontIndex(const FontSpec &font) {
        if (lastFont_ < fonts_.size() && fonts_[lastFont_] == font)
            return lastFont_;
        lastFont_ = fonts_.indexOf(font);
        if (lastFont_ < 0) {
            lastFont_ = fonts_.size();
            fonts_ << font;
        }
        return lastFont_;
    }

    qsizetype imageIndex(const QImage &image) {
        if (image.isNull())
            return -1;
        // The same picture on every page is one image, shared with the report that made it.
        auto found = imageIndices_.constFind(image.cacheKey());
        if (found != imageIndices_.cend())
            return *found;
        images_ << image;
        return *imageIndices_.insert(image.cacheKey(), images_.size() - 1);
    }

    struct Place {
        QString folder;
        QString path;
        int fd = -1;
        qint64 end = 0;
    };

    // A page file in the next folder not tried yet; false when none is left.
    bool openNext() {
        // Qt names no temporary folder that does not exist; the user is told the one set.
        QString temp = QDir::tempPath();
        if (temp.isEmpty())
            temp = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp"));
        const QStringList folders{QDir(temp).absolutePath(), QDir::currentPath()};
        for (const QString &folder : folders) {
            if (tried_.contains(folder))
                continue;
            tried_ << folder;
            QByteArray name = QFile::encodeName(QDir(folder).filePath(QStringLiteral("tbk-pages-XXXXXX")));
            const int fd = ::mkstemp(name.data());
            if (fd < 0) {
                refused(folder, errno);
                continue;
            }
            places_.push_back({folder, QFile::decodeName(name), fd, 0});
            return true;
        }
        return false;
    }
    void refused(const QString &folder, int error) {
        refusals_ << QStringLiteral("%1: %2.").arg(shown(folder), lacking(error));
    }

    QMutex mutex_;
    std::vector<Place> places_;
    QStringList tried_;
    QStringList refusals_;
    bool refusing_ = false;
    QString problem_;
    QList<FontSpec> fonts_;
    qsizetype lastFont_ = 0;
    QList<QImage> images_;
    QHash<qint64, qsizetype> imageIndices_;
};

std::optional<Page> PreviewImageQueue::page(int number) const {
    Page p;
    if (!file_->read(number, entries_.at(std::size_t(number - 1)), p))
        return std::nullopt;
    return p;
}

bool PreviewImageQueue::append(const Page &page) {
    // The file is made with the first page: an empty queue leaves none.
    if (!file_)
        file_ = std::make_shared<PageFile>();
    Entry e;
    e.paper = page.paper;
    if (!file_->write(page, e))
        return false;
    entries_.push_back(e);
    return true;
}

QString PreviewImageQueue::problem() const { return file_ ? file_->problem() : QString(); }

void PreviewImageQueue::clear() {
    entries_.clear();
    entries_.shrink_to_fit();
    file_.reset();
}

} // namespace tbk::report
