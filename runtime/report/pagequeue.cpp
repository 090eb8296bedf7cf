#include "runtime/report/pagemodel.h"

#include <QDataStream>
#include <QDir>
#include <QHash>
#include <QMutex>
#include <QTemporaryFile>

namespace tbk::report {

// The pages of a queue one after another. A page names its fonts and pictures by their place in
// tables kept here: a long run has a few of each, met on every page.
class PreviewImageQueue::PageFile {
public:
    // The page's place in the file; false when it could not be written.
    bool write(const Page &page, Entry &entry) {
        const QMutexLocker lock(&mutex_);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_6_0);
            out << page.paper << quint32(page.items.size());
            for (const DrawItem &it : page.items)
                put(out, it);
        }
        if (!file_.isOpen()) {
            // A temporary folder that does not exist is no reason to write into the current one.
            const QString temp = QDir::tempPath();
            if (temp.isEmpty())
                return false;
            file_.setFileTemplate(QDir(temp).filePath(QStringLiteral("tbk-pages-XXXXXX")));
            if (!file_.open())
                return false;
        }
        // A page half written is never read: the next one goes over it.
        if (!file_.seek(end_) || file_.write(bytes) != bytes.size())
            return false;
        entry.offset = end_;
        entry.size = bytes.size();
        end_ += bytes.size();
        return true;
    }

    // An empty page of the entry's paper when the file can no longer be read.
    Page read(const Entry &entry) {
        Page page;
        page.paper = entry.paper;
        const QMutexLocker lock(&mutex_);
        if (!file_.seek(entry.offset))
            return page;
        const QByteArray bytes = file_.read(entry.size);
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_6_0);
        quint32 items = 0;
        in >> page.paper >> items;
        page.items.reserve(std::min<quint32>(items, quint32(bytes.size())));
        for (quint32 i = 0; i < items && in.status() == QDataStream::Ok; ++i)
            page.items.push_back(take(in));
        if (in.status() != QDataStream::Ok)
            page.items.clear();
        return page;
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

    QMutex mutex_;
    QTemporaryFile file_;
    qint64 end_ = 0;
    QList<FontSpec> fonts_;
    qsizetype lastFont_ = 0;
    QList<QImage> images_;
    QHash<qint64, qsizetype> imageIndices_;
};

Page PreviewImageQueue::page(int number) const {
    const Entry &e = entries_.at(std::size_t(number - 1));
    if (e.held)
        return *e.held;
    return file_->read(e);
}

void PreviewImageQueue::append(const Page &page) {
    // The file is made with the first page: an empty queue leaves none.
    if (!file_)
        file_ = std::make_shared<PageFile>();
    Entry e;
    e.paper = page.paper;
    if (!file_->write(page, e))
        e.held = std::make_shared<const Page>(page);
    entries_.push_back(std::move(e));
}

void PreviewImageQueue::clear() {
    entries_.clear();
    entries_.shrink_to_fit();
    file_.reset();
}

} // namespace tbk::report
