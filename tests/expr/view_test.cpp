// Filters and orders on views of the real data files: the browse, report and wizard filters,
// the SQL and row-by-row paths against a plain scan, ordering, positioning and refusals.
#include "core/datafiles.h"
#include "runtime/data/driver.h"
#include "runtime/expr/exprview.h"
#include "songfixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace tbk;
using namespace tbk::data;
using namespace tbk::expr;

namespace {

// Fixture for the view tests: it opens six files, adds ten songs whose fields mix case, accents,
// blanks, quotes, non-Latin text and number-like file numbers, adds four categories, and binds two
// reset-field names in window to the members media and category.
class Views : public testing::Test {
protected:
    void SetUp() override {
        for (DataFile *f : {static_cast<DataFile *>(&CF), static_cast<DataFile *>(&MUS),
                            static_cast<DataFile *>(&CAT), static_cast<DataFile *>(&PLA),
                            static_cast<DataFile *>(&PLD), static_cast<DataFile *>(&AW)}) {
            // The label and error code are streamed so a failing create or open names the file
            // that failed.
            ASSERT_TRUE(f->create()) << f->label().toStdString() << " " << errorCode();
            ASSERT_TRUE(f->open()) << f->label().toStdString() << " " << errorCode();
        }
        // File numbers such as "12a", "1e2", "120.0" and "-5" are text that looks partly or wholly
        // numeric, so filters that compare FileNumber with numbers are tested against a plain
        // scan.
        const struct {
            int id;
            const char *artist, *title, *media, *fileNumber;
            int bpm, category;
            const char *notes;
        } songs[] = {
            {1, "ABBA", "Waterloo", "CD", "120", 147, 1, ""},
            {2, "abba", "Dancing Queen", "cd", "12a", 100, 1, "live"},
            {3, "Björk", "Army of Me", "Vinyl", "", 121, 2, ""},
            {4, "björk", "Hyperballad", "CASSETTE", "007", 0, 2, "O'Neill's notes"},
            {5, "O'Connor", "Nothing Compares", "CD", "7", 120, 3, ""},
            {6, "Zz Top", "La Grange", "MiniDisc", "x1", 125, 0, "straße"},
            {7, "_Under", "Score", "CD", "1e2", 99, 3, ""},
            {8, "", "Untitled", "", "", 0, 0, ""},
            {9, "Ævum", "Omega", "Vinyl", "-5", 200, 4, "日本語"},
            {10, "ABBA", "SOS", "DAT", "120.0", 121, 1, ""},
        };
        for (const auto &s : songs) {
            MUS.clear();
            MUS.ID = s.id;
            MUS.Artist = s.artist;
            MUS.Title = s.title;
            MUS.Media = s.media;
            MUS.FileNumber = s.fileNumber;
            MUS.BeatsPerMinute = s.bpm;
            MUS.CategoryID = s.category;
            MUS.Notes = s.notes;
            ASSERT_TRUE(MUS.add()) << errorCode();
        }
        // Songs 6 and 8 have category 0 and no category record, so joined and looked-up category
        // fields must cope with a missing record.
        for (auto [id, name] : {std::pair{1, "Pop"}, {2, "Electronic"}, {3, "Ballad"}, {4, "Pop Rock"}}) {
            CAT.clear();
            CAT.CategoryID = id;
            CAT.Category = name;
            ASSERT_TRUE(CAT.add());
        }
        // The names are bound to member addresses, so changing media or category later changes
        // what a filter sees without another setFilter call, as the test at 516 relies on.
        window.bindText("BRW1::Sort3:Reset:MED:Media", &media);
        window.bindNumber("BRW1::Sort4:Reset:CAT:CategoryID", &category);
    }
    void TearDown() override {
        // Closes every file DataFile::all lists, including files that single tests open
        // themselves.
        for (DataFile *f : DataFile::all())
            f->close();
    }

    // Song ids the view gives, forward or backward.
    static std::vector<int> ids(ExprView &v, bool forward = true) {
        std::vector<int> out;
        // ids is called many times on one view and must return the whole list each time, so the
        // view is set back to its start before reading.
        v.set();
        while (forward ? v.next() : v.previous())
            out.push_back(MUS.ID.value());
        // Reading stops only on a failed next or previous; this requires that failure to be the
        // normal end of the list and not a driver error, and shows both error texts if it is not.
        EXPECT_EQ(errorCode(), RecordNotAvailable) << errorText().toStdString() << driverErrorText().toStdString();
        return out;
    }

    // The same filter evaluated over every song in key order, without SQL.
    std::vector<int> scanned(const QString &filter, const Key &key) {
        // The scan gets window as well, so reset-field names resolve to the same values as in the
        // view.
        return test::scannedSongs(filter, key, window);
    }

    // With "cd", the first filter in BrowseSortFiltersWithResetFields matches Media "CD" or "cd":
    // songs 1, 2, 5 and 7. Song 10's "DAT" is left out.
    QString media = "cd";
    qint32 category = 1;
    VariableScope window;
};

TEST_F(Views, BrowseSortFiltersWithResetFields) {
    ExprView v(MUS, &MUS.SongsByArtist);
    v.setNames(&window);
    ASSERT_TRUE(v.setFilter("UPPER(MUS:Media) = UPPER(BRW1::Sort3:Reset:MED:Media)"));
    ASSERT_TRUE(v.open());
    // Key order: case-blind artist ("_" before letters), then title.
    EXPECT_EQ(ids(v), (std::vector<int>{7, 2, 1, 5}));
    // The reset field is answered inside the SQL, so the whole filter runs there.
    EXPECT_EQ(v.filterPath(), ExprView::Path::Sql);
    // No setFilter follows: the view reads the bound variable again, and backward the Vinyl songs
    // come as 9 (Ævum) then 3 (Björk).
    media = "VINYL";
    EXPECT_EQ(ids(v, false), (std::vector<int>{9, 3}));

    // Of the category 1 songs (1, 2, 10), only "Dancing Queen" holds QUEEN once it is upper-cased.
    ASSERT_TRUE(v.setFilter("(MUS:CategoryID = BRW1::Sort4:Reset:CAT:CategoryID) AND "
                            "(INSTRING('QUEEN', UPPER(MUS:Title), 1, 1))"));
    EXPECT_EQ(ids(v), (std::vector<int>{2}));
    // Category 2 holds songs 3 and 4, whose artists are equal when case is ignored, so the title
    // orders them: "Army of Me" before "Hyperballad".
    category = 2;
    ASSERT_TRUE(v.setFilter("MUS:CategoryID = BRW1::Sort4:Reset:CAT:CategoryID"));
    EXPECT_EQ(ids(v), (std::vector<int>{3, 4}));
}

FileStructure &extraStructure() {
    // The function-local static builds the structure once, on first call, so it is ready when
    // Extra's constructor below asks for it, whatever the order of global initialisation.
    static FileStructure s = [] {
        FileStructure st(QStringLiteral("extra"), 1);
        st.text(QStringLiteral("Name"), 20);
        st.finish();
        return st;
    }();
    return s;
}
DataFile Extra(QStringLiteral("Extra"), QStringLiteral("EXT"), extraStructure());

TEST_F(Views, OrderedViewReadsOnAfterTheConnectionLetGoOfItsFile) {
    // More files open than the connection attaches: the song file, least recently used, goes.
    for (DataFile *f : {static_cast<DataFile *>(&ALB), static_cast<DataFile *>(&MED),
                        static_cast<DataFile *>(&LAB), static_cast<DataFile *>(&FON),
                        static_cast<DataFile *>(&TIP), &Extra}) {
        ASSERT_TRUE(f->create()) << f->label().toStdString() << " " << errorCode();
        ASSERT_TRUE(f->open()) << f->label().toStdString() << " " << errorCode();
    }
    ExprView v(MUS, &MUS.SongsByArtist);
    // Songs over 120 beats are 1, 3, 6, 9 and 10. Upper-cased titles order them ARMY, LA GRANGE,
    // OMEGA, SOS, WATERLOO, which gives the expected list.
    ASSERT_TRUE(v.setFilter("MUS:BeatsPerMinute > 120"));
    ASSERT_TRUE(v.setOrder("UPPER(MUS:Title)"));
    ASSERT_TRUE(v.open());
    const std::vector<int> expected{3, 6, 9, 10, 1};
    EXPECT_EQ(ids(v), expected);
    // Each other open file is read once after the song list, so the song file is the one least
    // recently used.
    for (DataFile *f : DataFile::all())
        if (f != &MUS && f->isOpen()) {
            EXPECT_GE(f->records(), 0) << f->label().toStdString();
        }
    // Counts the attached databases under the song file's schema name. 0 means the connection has
    // let go of it at this point; SQLITE_TRANSIENT makes SQLite copy the bound text.
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(driver::db(), "SELECT count(*) FROM pragma_database_list WHERE name=?", -1, &st, nullptr), SQLITE_OK);
    const QByteArray alias = MUS.schemaName().toUtf8();
    sqlite3_bind_text(st, 1, alias.constData(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 0);
    sqlite3_finalize(st);
    // Read again: attached again under its own name, its commits counted afresh.
    EXPECT_EQ(ids(v), expected);
    v.close();
    // Reopening builds the ordered list again, and reading backward must give it exactly reversed.
    ASSERT_TRUE(v.open());
    EXPECT_EQ(ids(v, false), (std::vector<int>{1, 10, 9, 6, 3}));
}

TEST_F(Views, PlaylistEntriesOfTheHeaderInTheBuffer) {
    // Each tuple is playlist, sequence and song; entries are added out of order, so the output
    // shows the key sorting them by sequence within a list.
    for (auto [list, seq, song] : {std::tuple{1, 1, 5}, {2, 2, 1}, {2, 1, 3}, {1, 2, 7}, {3, 1, 2}}) {
        PLA.clear();
        PLA.PlaylistID = list;
        PLA.PlaylistSeq = seq;
        PLA.ID = song;
        ASSERT_TRUE(PLA.add());
    }
    ExprView v(PLA, &PLA.KeyPlaylistID);
    // The right side is another file's buffer, read again on each pass. Changing PLD.PlaylistID
    // between passes changes the rows without a new setFilter, and 9 matches none.
    ASSERT_TRUE(v.setFilter("PLA:PlaylistID = PLD:PlaylistID"));
    ASSERT_TRUE(v.open());
    auto songs = [&] {
        std::vector<int> out;
        v.set();
        while (v.next())
            out.push_back(int(PLA.ID.value()));
        return out;
    };
    PLD.PlaylistID = 2;
    EXPECT_EQ(songs(), (std::vector<int>{3, 1}));
    PLD.PlaylistID = 1;
    EXPECT_EQ(songs(), (std::vector<int>{5, 7}));
    PLD.PlaylistID = 9;
    EXPECT_TRUE(songs().empty());
}

TEST_F(Views, WizardRowsOfEachThreadInstance) {
    for (auto [instance, track] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}, {2, 3}}) {
        AW.clear();
        AW.Instance = instance;
        AW.Side = 1;
        AW.Track = track;
        ASSERT_TRUE(AW.add());
    }
    // Both views share one filter text and differ only in the names scope, so ThreadInstance
    // resolves to 1 in one view and 2 in the other: 2 rows against 3.
    VariableScope wizard1, wizard2;
    qint32 one = 1, two = 2;
    wizard1.bindNumber("ThreadInstance", &one);
    wizard2.bindNumber("ThreadInstance", &two);
    ExprView v1(AW, &AW.KeyInstance), v2(AW, &AW.KeyInstance);
    v1.setNames(&wizard1);
    v2.setNames(&wizard2);
    ASSERT_TRUE(v1.setFilter("(AW:Instance=ThreadInstance)"));
    ASSERT_TRUE(v2.setFilter("(AW:Instance=ThreadInstance)"));
    ASSERT_TRUE(v1.open());
    ASSERT_TRUE(v2.open());
    auto count = [](ExprView &v) {
        int n = 0;
        v.set();
        while (v.next()) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count(v1), 2);
    EXPECT_EQ(count(v2), 3);
}

// Filters run through the view (SQL, or partly SQL) give the rows of a plain scan.
class ViewFilters : public Views, public testing::WithParamInterface<const char *> {};

TEST_P(ViewFilters, MatchAPlainScan) {
    const QString filter = QString::fromUtf8(GetParam());
    for (const Key *key : {&MUS.SongsByArtist, &MUS.KEYBEATSPERMINUTE}) {
        ExprView v(MUS, key);
        v.setNames(&window);
        ASSERT_TRUE(v.setFilter(filter)) << describe(*v.error()).toStdString();
        ASSERT_TRUE(v.open());
        // Each filter runs under two keys with different orders, so both the rows and their order
        // must match the scan.
        EXPECT_EQ(ids(v), scanned(filter, *key)) << GetParam() << " by " << key->name().toStdString();
        // Every filter in the table must run wholly in SQL, with no part left to row-by-row
        // checks.
        EXPECT_EQ(v.filterPath(), ExprView::Path::Sql) << GetParam();
    }
}

// The doubled quote in 'O''Connor' is one quote inside the literal. The literal holding quotes and
// SQL text matches no artist, so both paths must give no rows and leave the file as it was.
INSTANTIATE_TEST_SUITE_P(Table, ViewFilters, testing::Values(
    "UPPER(MUS:Artist) = 'ABBA' AND MUS:BeatsPerMinute > 120", "MUS:Artist = 'abba'",
    "MUS:FileNumber = 120", "MUS:FileNumber < 10", "MUS:BeatsPerMinute = '120'",
    "MUS:Notes", "NOT MUS:Notes", "UPPER(MUS:Notes) = 'STRASSE'", "LOWER(MUS:Artist) = 'björk'",
    "MUS:Artist = 'O''Connor' OR MUS:Title > 'S'", "SUB(MUS:Title, 1, 4) = 'Army '",
    "MUS:Media ~= 'CD' AND MUS:BeatsPerMinute / 2 > 50",
    "MUS:Artist & MUS:Title = 'ABBASOS'", "LEN(MUS:Notes) > 4",
    "UPPER(MUS:Media) = UPPER(BRW1::Sort3:Reset:MED:Media)",
    "MUS:Artist = '''); DROP TABLE records; --'",
    // The forms the query wizard gives: begins with, contains, checked, absolute values.
    "SUB(UPPER(MUS:Artist), 1, 4) = 'ABBA'", "NOT (SUB(UPPER(MUS:Title), 1, 1) = 'S')",
    "INSTRING('O', UPPER(MUS:Title), 1, 1) = 0", "MUS:Skips <> 0 OR MUS:Live = 0",
    "ABS(MUS:BeatsPerMinute - 120) <= 1 AND NOT MUS:DoNotPlay"));

TEST_F(Views, ReportFiltersOnAnotherFilesBuffer) {
    ExprView v(MUS, &MUS.SONGSBYCATEGORY);
    ASSERT_TRUE(v.setFilter("MUS:CategoryID = CAT:CategoryID"));
    ASSERT_TRUE(v.open());
    // Only the CAT buffer is set. Category 3 holds 5 (O'Connor) and 7 (_Under), and "_" sorts
    // before letters, giving 7 then 5.
    CAT.CategoryID = 3;
    EXPECT_EQ(ids(v), (std::vector<int>{7, 5}));   // by artist within the category
    EXPECT_EQ(v.filterPath(), ExprView::Path::Sql);

    // The album track list's reset field, a LONG bound under its browse's name.
    qint32 album = 0;
    // Bound as a number under its full browse name. No song sets AlbumID, so nothing passes.
    window.bindNumber("BRW2::Sort1:Reset:ALB:AlbumID", &album);
    ExprView tracks(MUS, &MUS.KeyAlbumID);
    tracks.setNames(&window);
    ASSERT_TRUE(tracks.setFilter("MUS:AlbumID = BRW2::Sort1:Reset:ALB:AlbumID"));
    ASSERT_TRUE(tracks.open());
    EXPECT_TRUE(ids(tracks).empty());   // no song is on an album: the key leaves them all out
}

TEST_F(Views, JoinedFieldsAreCheckedRowByRow) {
    ExprView v(MUS, &MUS.SongsByArtist);
    // The loader clears CAT when the get fails, so a song with no category does not keep the
    // previous song's category.
    v.setJoin({&CAT}, [] {
        CAT.clear();
        CAT.CategoryID = MUS.CategoryID.value();
        if (!CAT.get(CAT.KeyCategoryID))
            CAT.clear();
    });
    ASSERT_TRUE(v.setFilter("CAT:Category = 'Pop' AND MUS:BeatsPerMinute > 100"));
    ASSERT_TRUE(v.open());
    // Pop songs over 100 beats are 1 (147) and 10 (121); by artist then title, "SOS" comes before
    // "Waterloo".
    EXPECT_EQ(ids(v), (std::vector<int>{10, 1}));
    // The beats part can be asked of SQL while the joined category is checked row by row, hence
    // Mixed. With only a joined field, at 688, every check is on rows.
    EXPECT_EQ(v.filterPath(), ExprView::Path::Mixed);
    ASSERT_TRUE(v.setFilter("UPPER(CAT:Category) = 'POP'"));
    EXPECT_EQ(ids(v), (std::vector<int>{2, 10, 1}));
    EXPECT_EQ(v.filterPath(), ExprView::Path::Rows);
}

TEST_F(Views, FilterChangedWhileReadingGoesOnUnderTheNewFilter) {
    ExprView v(MUS, &MUS.SongsByArtist);
    v.setJoin({&CAT}, [] {
        CAT.clear();
        CAT.CategoryID = MUS.CategoryID.value();
        CAT.get(CAT.KeyCategoryID);
    });
    ASSERT_TRUE(v.setFilter("CAT:Category = 'Pop'"));
    ASSERT_TRUE(v.open());
    // In key order song 7 (category 3) comes first but fails, so the first Pop song is 2.
    ASSERT_TRUE(v.next());
    EXPECT_EQ(MUS.ID.value(), 2);
    // The filter changes mid-read: reading goes on after song 2 under the new filter and gives the
    // Electronic songs 3 and 4.
    ASSERT_TRUE(v.setFilter("CAT:Category = 'Electronic'"));
    std::vector<int> rest;
    while (v.next())
        rest.push_back(MUS.ID.value());
    EXPECT_EQ(rest, (std::vector<int>{3, 4}));

    // With the order reversed by ID, the first Electronic song is 4.
    ASSERT_TRUE(v.setOrder("-MUS:ID"));
    ASSERT_TRUE(v.next());
    EXPECT_EQ(MUS.ID.value(), 4);
}

TEST_F(Views, OrderTextInSqlAndInMemoryAgree) {
    ExprView sqlOrdered(MUS, &MUS.SongsByArtist);
    ASSERT_TRUE(sqlOrdered.setOrder("UPPER(MUS:Artist), -MUS:BeatsPerMinute"));
    ASSERT_TRUE(sqlOrdered.open());
    // Within the ABBA group, descending beats give 1 (147), 10 (121), 2 (100).
    const std::vector<int> expected{8, 7, 1, 10, 2, 3, 4, 5, 6, 9};
    EXPECT_EQ(ids(sqlOrdered), expected);
    EXPECT_EQ(ids(sqlOrdered, false), std::vector<int>(expected.rbegin(), expected.rend()));

    // A joined field in the filter leaves part of it to the rows: the order is made in memory.
    ExprView rowOrdered(MUS, &MUS.SongsByArtist);
    rowOrdered.setJoin({&CAT}, [] {
        CAT.clear();
        CAT.CategoryID = MUS.CategoryID.value();
        CAT.get(CAT.KeyCategoryID);
    });
    // The condition is there to put a joined field in the filter, which sends the ordering to
    // memory.
    ASSERT_TRUE(rowOrdered.setFilter("CAT:Category <> 'nothing'"));
    ASSERT_TRUE(rowOrdered.setOrder("UPPER(MUS:Artist), -MUS:BeatsPerMinute"));
    ASSERT_TRUE(rowOrdered.open());
    EXPECT_EQ(ids(rowOrdered), expected);

    // Ties (equal artists) come in order of addition on both paths.
    ASSERT_TRUE(sqlOrdered.setOrder("UPPER(MUS:Artist)"));
    ASSERT_TRUE(rowOrdered.setOrder("UPPER(MUS:Artist)"));
    // With only the artist to order by, the three ABBA songs tie and come as added: 1, 2, 10.
    EXPECT_EQ(ids(sqlOrdered), (std::vector<int>{8, 7, 1, 2, 10, 3, 4, 5, 6, 9}));
    EXPECT_EQ(ids(rowOrdered), ids(sqlOrdered));

    // With the query filter as well, and the key's blanks excluded.
    ExprView filtered(MUS, &MUS.SONGSBYCATEGORY);
    ASSERT_TRUE(filtered.setFilter("MUS:BeatsPerMinute >= 100"));
    ASSERT_TRUE(filtered.setOrder("-UPPER(MUS:Title)"));
    ASSERT_TRUE(filtered.open());
    // Beats of at least 100 leave 1, 2, 3, 5, 6, 9 and 10, and descending upper-cased titles order
    // them WATERLOO, SOS, OMEGA, NOTHING, LA GRANGE, DANCING, ARMY.
    EXPECT_EQ(ids(filtered), (std::vector<int>{1, 10, 9, 5, 6, 2, 3}));
}

// Category and media looked up for each song, in SQL through the lookups and row by row
// without them: the same songs pass and come in the same order, also for a song whose
// category is gone (its category blank, as for one without).
TEST_F(Views, LookedUpFieldsFilterAndOrderInSqlAsRowByRow) {
    ASSERT_TRUE(MED.create() && MED.open());
    for (const char *m : {"CD", "Vinyl", "MiniDisc"}) {
        MED.clear();
        MED.Media = m;
        ASSERT_TRUE(MED.add());
    }
    MUS.clear();
    // Category 9 has no record, so song 11 is the case of a category that is gone.
    MUS.ID = 11;
    MUS.Artist = "Gone";
    MUS.CategoryID = 9;
    ASSERT_TRUE(MUS.add());
    const auto load = [] {
        CAT.clear();
        CAT.CategoryID = MUS.CategoryID.value();
        // A zero category or empty media is not looked up; a failed lookup clears the buffer, so
        // such songs see blank fields on both views.
        if (MUS.CategoryID.value() == 0 || !CAT.get(CAT.KeyCategoryID))
            CAT.clear();
        MED.clear();
        MED.Media = MUS.Media.str();
        if (MUS.Media.empty() || !MED.get(MED.KeyMedia))
            MED.clear();
    };
    ExprView rows(MUS, &MUS.SongsByArtist), sql(MUS, &MUS.SongsByArtist);
    rows.setJoin({&CAT, &MED}, load);
    // Each Lookup names the looked-up file's key and the song field holding its value, which lets
    // the SQL path reach CAT and MED without rows.
    sql.setJoin({&CAT, &MED}, load,
                {Lookup{&CAT.KeyCategoryID, {MUS.CategoryID.index()}}, Lookup{&MED.KeyMedia, {MUS.Media.index()}}});
    ASSERT_TRUE(rows.open() && sql.open());
    for (const char *filter : {"CAT:Category = 'Pop'", "UPPER(CAT:Category) = 'POP'", "CAT:Category = ''",
                               "CAT:Category = 'zzz'", "CAT:Category <> 'Pop' AND MUS:BeatsPerMinute > 100",
                               "MED:Media = 'cd' OR CAT:CategoryID = 4", "LEN(CLIP(MED:Media)) = 0",
                               "MED:Media <> 'CD'", "MUS:BeatsPerMinute > 120 OR CAT:Category = 'Ballad'"}) {
        SCOPED_TRACE(filter);
        ASSERT_TRUE(rows.setFilter(filter) && sql.setFilter(filter));
        EXPECT_EQ(ids(sql), ids(rows));
        EXPECT_EQ(sql.filterPath(), ExprView::Path::Sql);
    }
    ASSERT_TRUE(sql.setFilter("LEN(CLIP(MED:Media)) = 0"));
    // Song 8 and song 11 have no media, and DAT (10) and CASSETTE (4) are not in MED. Song 2's
    // "cd" is not listed, so its lookup finds the "CD" record.
    EXPECT_EQ(ids(sql), (std::vector<int>{8, 10, 4, 11}));   // no media, or one not in the file
    for (const char *order : {"UPPER(CAT:Category)", "-UPPER(CAT:Category)", "CAT:Category, -MUS:ID",
                              "UPPER(MED:Media), UPPER(CAT:Category)"}) {
        SCOPED_TRACE(order);
        ASSERT_TRUE(rows.setFilter({}) && sql.setFilter({}));
        ASSERT_TRUE(rows.setOrder(order) && sql.setOrder(order));
        EXPECT_EQ(ids(sql), ids(rows));
        EXPECT_EQ(ids(sql, false), ids(rows, false));
        // The looked-up fields must be ordered by SQL as well, not only filtered.
        EXPECT_TRUE(sql.orderedInSql());
        ASSERT_TRUE(rows.setFilter("MUS:BeatsPerMinute >= 100") && sql.setFilter("MUS:BeatsPerMinute >= 100"));
        EXPECT_EQ(ids(sql), ids(rows));
    }
    // The locator's place in the category order: the first song at or after "E".
    ASSERT_TRUE(sql.setFilter({}) && sql.setOrder("UPPER(CAT:Category)"));
    ids(sql);
    // Upper-cased categories start with BALLAD (5, 7), then ELECTRONIC, so the first song at or
    // after "E" is Björk, song 3.
    CAT.Category = "E";
    sql.setFromBuffer();
    ASSERT_TRUE(sql.next());
    EXPECT_EQ(MUS.ID.value(), 3);
}

TEST_F(Views, OrderedViewPositionsAtABufferValueOrARecord) {
    ExprView v(MUS, &MUS.SongsByArtist);
    ASSERT_TRUE(v.setOrder("UPPER(MUS:Artist)"));
    ASSERT_TRUE(v.open());
    MUS.clear();
    // "Björk" is the first upper-cased artist at or after "B".
    MUS.Artist = "B";
    v.setFromBuffer();
    ASSERT_TRUE(v.next());
    EXPECT_EQ(MUS.Artist.str(), "Björk");
    MUS.clear();
    MUS.Artist = "B";
    v.setFromBuffer();
    // Equal artists come in order of addition: song 10 is the last ABBA.
    ASSERT_TRUE(v.previous());
    EXPECT_EQ(MUS.ID.value(), 10);

    MUS.clear();
    MUS.ID = 5;
    ASSERT_TRUE(MUS.get(MUS.KEYID));
    const Position p = MUS.position();
    // setAt places the view on the record itself, so next returns song 5 and then Zz Top, song 6.
    v.setAt(p);
    ASSERT_TRUE(v.next());
    EXPECT_EQ(MUS.ID.value(), 5);
    ASSERT_TRUE(v.next());
    EXPECT_EQ(MUS.ID.value(), 6);

    // A row deleted after the list was made is passed over; the end leaves the buffer alone.
    v.setAt(p);
    ASSERT_TRUE(v.next());
    MUS.clear();
    MUS.ID = 6;
    ASSERT_TRUE(MUS.get(MUS.KEYID));
    ASSERT_TRUE(MUS.remove());
    // The buffer is reloaded with song 5 after the delete; next then skips song 6 and gives 9, the
    // last artist.
    MUS.ID = 5;
    ASSERT_TRUE(MUS.get(MUS.KEYID));
    ASSERT_TRUE(v.next());
    EXPECT_EQ(MUS.ID.value(), 9);
    // At the end, next fails with RecordNotAvailable and leaves song 9 in the buffer.
    EXPECT_FALSE(v.next());
    EXPECT_EQ(errorCode(), RecordNotAvailable);
    EXPECT_EQ(MUS.ID.value(), 9);
}

TEST_F(Views, AnOrderedListServesUntilTheFileIsWritten) {
    ExprView v(MUS, &MUS.SongsByArtist);
    ASSERT_TRUE(v.setOrder("-MUS:ID"));
    ASSERT_TRUE(v.open());
    EXPECT_EQ(ids(v).front(), 10);
    MUS.clear();
    MUS.ID = 11;
    MUS.Artist = "Zed";
    ASSERT_TRUE(MUS.add());
    // Adding a record counts as a write, so the list is made again and song 11 leads.
    EXPECT_EQ(ids(v).front(), 11) << "a song added since shows";
    MUS.clear();
    MUS.ID = 11;
    ASSERT_TRUE(MUS.get(MUS.KEYID));
    ASSERT_TRUE(MUS.remove());
    EXPECT_EQ(ids(v).front(), 10);

    // Another program's commit: song 1 becomes song 99 and leads the list.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(MUS.fullPath().toUtf8().constData(), &other), SQLITE_OK);
    // A second connection with a busy timeout waits for a lock instead of failing at once; its
    // commit must also make the view rebuild its list.
    sqlite3_busy_timeout(other, 2000);
    EXPECT_EQ(sqlite3_exec(other, "UPDATE records SET \"ID\" = 99 WHERE \"ID\" = 1", nullptr, nullptr, nullptr),
              SQLITE_OK) << sqlite3_errmsg(other);
    sqlite3_close(other);
    EXPECT_EQ(ids(v).front(), 99);
}

TEST_F(Views, BadFiltersAreRefusedAndReported) {
    ExprView v(MUS, &MUS.SongsByArtist);
    const struct {
        const char *text;
        const char *message;
    } bad[] = {
        {"MUS:Artist = ", "ends too early"},
        {"(MUS:Artist = 'x'", "closing parenthesis is missing"},
        {"MUS:Nothing = 1", "Unknown name MUS:Nothing"},
        {"BRW1::Sort3:Reset:MED:Media = 'CD'", "Unknown name"},
    };
    for (const auto &b : bad) {
        EXPECT_FALSE(v.setFilter(b.text)) << b.text;
        ASSERT_TRUE(v.error());
        EXPECT_TRUE(v.error()->message.contains(b.message)) << v.error()->message.toStdString();
        // A refused filter also makes open fail, with its message passed on as the driver error
        // text.
        EXPECT_FALSE(v.open()) << b.text;
        EXPECT_EQ(errorCode(), DriverError);
        EXPECT_TRUE(driverErrorText().contains(b.message)) << driverErrorText().toStdString();
    }
    // A bad filter set on an open view stops it reading rather than showing every row.
    ASSERT_TRUE(v.setFilter("MUS:ID = 1"));
    ASSERT_TRUE(v.open());
    // The refused filter replaces the good one rather than being ignored, so next and previous
    // both fail with DriverError.
    EXPECT_FALSE(v.setFilter("MUS:ID = "));
    EXPECT_FALSE(v.next());
    EXPECT_EQ(errorCode(), DriverError);
    v.set();
    EXPECT_FALSE(v.previous());
    EXPECT_EQ(errorCode(), DriverError);

    // The refused order keeps open failing even after an empty filter is accepted, until a good
    // order is set.
    EXPECT_FALSE(v.setOrder("UPPER(MUS:Artist"));
    ASSERT_TRUE(v.setFilter(""));
    EXPECT_FALSE(v.open());
    ASSERT_TRUE(v.setOrder("-MUS:ID"));
    ASSERT_TRUE(v.open());
    EXPECT_EQ(ids(v).size(), 10u);
    // The refused filters and orders changed nothing: the file still holds its ten songs.
    EXPECT_EQ(MUS.records(), 10);
}

} // namespace
