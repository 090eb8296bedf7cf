/*
 * Reads a report's preview pages back for tests. pageOf fetches one page and turns a failed read
 * into a test failure with an empty page; pageLines, pageImages and findText build on it, and
 * allLines walks pages 1 to count() through pageLines. TempFolder points TMPDIR at another folder
 * for its lifetime and restores it afterwards, and pdfPages reads a finished PDF through the
 * external pdftotext tool.
 */
#include "support/report/pagelines.h"

#include <QPainter>
#include <QProcess>
#include <gtest/gtest.h>

#include <map>

namespace tbk::report::test {

Page pageOf(const PreviewImageQueue &queue, int page) {
    std::optional<Page> read = queue.page(page);
    if (!read) {
        // ADD_FAILURE records a non-fatal failure, so the test goes on with a default Page whose
        // items are empty.
        ADD_FAILURE() << queue.problem().toStdString();
        return {};
    }
    return *read;
}

QList<QStringList> pageLines(const PreviewImageQueue &queue, int page) {
    // The outer map, keyed by a text's top edge, puts lines in top-down order; the inner multimap
    // orders by left edge and keeps both of two texts that start at the same x. Texts join one
    // line only when their tops are exactly equal.
    std::map<int, std::multimap<int, QString>> byTop;
    for (const DrawItem &it : pageOf(queue, page).items)
        if (it.kind == ElementKind::Text && !it.text.trimmed().isEmpty())
            byTop[it.rect.top()].emplace(it.rect.left(), it.text);
    QList<QStringList> lines;
    for (const auto &[top, texts] : byTop) {
        QStringList line;
        for (const auto &[x, text] : texts)
            line << text;
        lines << line;
    }
    return lines;
}

std::vector<DrawItem> pageImages(const PreviewImageQueue &queue, int page) {
    std::vector<DrawItem> images;
    for (const DrawItem &it : pageOf(queue, page).items)
        if (it.kind == ElementKind::Image)
            images.push_back(it);
    return images;
}

bool savePicture(const QString &file, QSize pixels) {
    QImage picture(pixels, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // 3780 dots a metre is 96 dots an inch (3780 × 0.0254 ≈ 96.01).
    picture.setDotsPerMeterX(3780);
    picture.setDotsPerMeterY(3780);
    QPainter(&picture).fillRect(0, 0, pixels.width() / 2, pixels.height() / 2, Qt::blue);
    return picture.save(file);
}

std::optional<DrawItem> findText(const PreviewImageQueue &queue, int page, const QString &text) {
    for (const DrawItem &it : pageOf(queue, page).items)
        if (it.kind == ElementKind::Text && it.text == text)
            return it;
    return std::nullopt;
}

// kept_ holds the old TMPDIR; the destructor unsets TMPDIR when kept_ is null and otherwise puts
// the old value back.
TempFolder::TempFolder(const QString &path) : kept_(qgetenv("TMPDIR")) { qputenv("TMPDIR", path.toUtf8()); }

TempFolder::~TempFolder() {
    if (kept_.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", kept_);
}

QStringList allLines(const PreviewImageQueue &queue) {
    QStringList out;
    for (int p = 1; p <= queue.count(); ++p)
        for (const QStringList &line : pageLines(queue, p)) {
            QStringList texts;
            for (const QString &t : line)
                texts << t.trimmed();
            out << texts.join(QLatin1String(" | "));
        }
    return out;
}

QStringList pdfPages(const QString &file) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    // A timeout only marks the test failed; whatever output was produced is still read and split.
    EXPECT_TRUE(p.waitForFinished(20000)) << "pdftotext did not run";
    // pdftotext ends each page with a form feed, so the split leaves an empty piece after the last
    // page, which is dropped below.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    for (QString &page : pages)
        page = page.simplified();
    if (!pages.isEmpty() && pages.back().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace tbk::report::test
