// Datasets: navigation, editing with its events, wrong-state errors,
// bookmarks, filters, calculated and lookup fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "db_testdataset.h"
#include "platform/rtl/typinfo.h"
#include "platform/db/datalink.h"
#include "platform/db/dberrors.h"
#include "platform/db/fielddefs.h"
#include "platform/db/numericfields.h"
#include "platform/db/stringfields.h"
#include "platform/testing/raises.h"

namespace {

// Runs a dataset class through its public calls and checks the cursor, the state, the stored rows
// and the order of events after each. Most tests take a closed People dataset from MakePeople,
// open it, act on it and compare. Where order matters, TEventLog puts events, Internal* calls and
// state changes into one list, so a single comparison also proves how they interleave.
// Table-driven tests pair a short action with its expected outcome, and most of them build a new
// dataset for every case so that no case sees the edits of another. The last test plays the same
// scan on two datasets and compares what their listeners heard.
const char* const kNames[] = {"Ann", "Bob", "Cid", "Dan", "Eve"};

// People(ID, NAME, AGE): five rows, IDs 1..5, ages 21..25.
std::unique_ptr<TTestDataSet> MakePeople(int rows = 5) {
  // The dataset has no owner component, so the returned pointer alone decides its lifetime. It is
  // handed back closed, which lets a test still change closed-only settings before Open.
  auto ds = std::make_unique<TTestDataSet>(nullptr);
  ds->SetName("People");
  // The last argument makes ID a required field, so a test that inserts a row has to give ID a
  // value before Post can succeed.
  ds->AddDef("ID", ftInteger, 0, true);
  ds->AddDef("NAME", ftString, 20);
  ds->AddDef("AGE", ftSmallint);
  // Names repeat after five rows while IDs and ages keep rising: with 13 rows, i = 5 gives (6,
  // Ann, 26) and i = 12 gives (13, Cid, 33). Only the ID tells such rows apart.
  for (int i = 0; i < rows; ++i) ds->AddRow({i + 1, kNames[i % 5], 21 + i});
  return ds;
}

// Reads the current record. In a dataset fresh from MakePeople the ID equals the record number,
// which lets tests use one expected value for both.
int Id(TDataSet& ds) { return ds.FieldByName("ID")->AsInteger(); }

// Records the dataset's events, its Internal* calls and the states its data
// source passes through.
struct TEventLog {
  std::vector<std::string> Lines;
  TDataSource Source{nullptr};

  // Hooks up the log, the events and the data source. The handlers keep a pointer to this object,
  // so it must not be copied or moved once attached. Refresh events are not hooked here; a test
  // that needs them adds its own handlers.
  void Attach(TTestDataSet& ds) {
    ds.Log = &Lines;
    // Makes one handler per event name. It keeps only the pointer to the name, which is enough
    // because the names passed in are string literals.
    auto on = [this](const char* name) { return [this, name](TDataSet*) { Lines.push_back(name); }; };
    ds.BeforeOpen = on("BeforeOpen");
    ds.AfterOpen = on("AfterOpen");
    ds.BeforeClose = on("BeforeClose");
    ds.AfterClose = on("AfterClose");
    ds.BeforeInsert = on("BeforeInsert");
    ds.AfterInsert = on("AfterInsert");
    ds.BeforeEdit = on("BeforeEdit");
    ds.AfterEdit = on("AfterEdit");
    ds.BeforePost = on("BeforePost");
    ds.AfterPost = on("AfterPost");
    ds.BeforeCancel = on("BeforeCancel");
    ds.AfterCancel = on("AfterCancel");
    ds.BeforeDelete = on("BeforeDelete");
    ds.AfterDelete = on("AfterDelete");
    ds.BeforeScroll = on("BeforeScroll");
    ds.AfterScroll = on("AfterScroll");
    ds.OnNewRecord = on("OnNewRecord");
    // The handler for state changes is assigned after the source is bound, so it hears the changes
    // that follow the binding.
    Source.SetDataSet(&ds);
    Source.OnStateChange = [this](TObject*) {
      // Takes the state from the data source and not from the dataset, so the log shows what
      // controls would see, for example "state dsEdit".
      Lines.push_back("state " + EnumInfoOf<TDataSetState>().NameOf(Source.State()));
    };
  }
};

using Lines = std::vector<std::string>;

} // namespace


// The second number of a case is the signed count of records really passed, which may be less than
// asked for. From record 5, MoveBy(-10) passes four records, so it returns -4 and stands on record
// 1 with BOF set. A move that stops on a record without running into an end leaves both flags
// false.
TEST(DataSet, NavigationStopsAtBothEnds) {
  struct Case {
    const char* name;
    // Returns what MoveBy returned, or 0 for actions built from First, Last, Next and Prior, which
    // have no count to check.
    std::function<int(TDataSet&)> act;
    int id, moved;
    bool bof, eof;
  } cases[] = {
      {"just opened", [](TDataSet&) { return 0; }, 1, 0, true, false},
      {"next", [](TDataSet& d) { return d.MoveBy(1); }, 2, 1, false, false},
      {"prior at the start", [](TDataSet& d) { return d.MoveBy(-1); }, 1, 0, true, false},
      {"last", [](TDataSet& d) { d.Last(); return 0; }, 5, 0, false, true},
      {"next at the end", [](TDataSet& d) { d.Last(); return d.MoveBy(1); }, 5, 0, false, true},
      {"prior from the end", [](TDataSet& d) { d.Last(); return d.MoveBy(-1); }, 4, -1, false, false},
      {"beyond the end", [](TDataSet& d) { return d.MoveBy(10); }, 5, 4, false, true},
      {"beyond the start", [](TDataSet& d) { d.Last(); return d.MoveBy(-10); }, 1, -4, true, false},
      {"first after last", [](TDataSet& d) { d.Last(); d.First(); return 0; }, 1, 0, true, false},
      {"next then prior", [](TDataSet& d) { d.Next(); d.Next(); d.Prior(); return 0; }, 2, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto ds = MakePeople();
    ds->Open();
    // The action has to run before the checks because each of them reads the position it leaves
    // behind.
    int moved = c.act(*ds);
    EXPECT_EQ(Id(*ds), c.id);
    EXPECT_EQ(moved, c.moved);
    EXPECT_EQ(ds->BOF(), c.bof);
    EXPECT_EQ(ds->Eof(), c.eof);
    // The rows are stored in ID order and nothing is edited here, so the expected ID serves as the
    // expected record number too.
    EXPECT_EQ(ds->RecNo(), c.id);
    EXPECT_EQ(ds->RecordCount(), 5);
  }
}

TEST(DataSet, AnEmptyDatasetIsAtBothEndsAndReadsNulls) {
  auto ds = MakePeople(0);
  ds->Open();
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_TRUE(ds->BOF());
  EXPECT_TRUE(ds->Eof());
  // With no record to go to, a move reports 0 steps and raises nothing. The same holds for Last on
  // the next line.
  EXPECT_EQ(ds->MoveBy(1), 0);
  ds->Last();
  // Reading a field without a current record gives null instead of an error, so controls can show
  // an empty dataset without asking first.
  EXPECT_TRUE(ds->FieldByName("NAME")->IsNull());
  EXPECT_EQ(ds->Bookmark(), "");
  EXPECT_EQ(ds->RecNo(), 0);
  // Editing an empty dataset inserts.
  ds->Edit();
  EXPECT_EQ(ds->State(), dsInsert);
}

// The expected lists fix the nesting: the Before event comes first, then the Internal* call, then
// the state change, then the After event. Posting or cancelling an edit brings no scroll events
// because the cursor stays on its record, while an insert, and the cancel of an insert, each bring
// a scroll pair.
TEST(DataSet, EditingRunsItsEventsInOrder) {
  struct Case {
    const char* name;
    std::function<void(TDataSet&)> act;
    Lines expected;
  } cases[] = {
      {"edit and post",
       [](TDataSet& d) {
         d.Edit();
         d.FieldByName("NAME")->SetAsString("Bea");
         d.Post();
       },
       {"BeforeEdit", "InternalEdit", "state dsEdit", "AfterEdit", "BeforePost", "InternalPost",
        "state dsBrowse", "AfterPost"}},
      {"edit and cancel",
       [](TDataSet& d) {
         d.Edit();
         d.Cancel();
       },
       {"BeforeEdit", "InternalEdit", "state dsEdit", "AfterEdit", "BeforeCancel", "InternalCancel",
        "state dsBrowse", "AfterCancel"}},
      {"insert and post",
       [](TDataSet& d) {
         d.Insert();
         // ID is required, so without this value Post would raise and the log would stop short of
         // InternalPost.
         d.FieldByName("ID")->SetAsInteger(9);
         d.Post();
       },
       {"BeforeInsert", "BeforeScroll", "InternalInsert", "state dsInsert", "OnNewRecord", "AfterInsert",
        "AfterScroll", "BeforePost", "InternalPost", "state dsBrowse", "AfterPost"}},
      {"append and cancel",
       [](TDataSet& d) {
         d.Append();
         // Cancelling a new record takes the cursor back to a stored one. That is why this cancel
         // carries BeforeScroll and AfterScroll, unlike the cancel of an edit above.
         d.Cancel();
       },
       {"BeforeInsert", "BeforeScroll", "InternalInsert", "state dsInsert", "OnNewRecord", "AfterInsert",
        "AfterScroll", "BeforeCancel", "BeforeScroll", "InternalCancel", "state dsBrowse", "AfterCancel",
        "AfterScroll"}},
      {"delete", [](TDataSet& d) { d.Delete(); },
       {"BeforeDelete", "BeforeScroll", "InternalDelete", "AfterDelete", "AfterScroll"}},
      {"scrolling posts a pending edit",
       [](TDataSet& d) {
         d.Edit();
         // This write is what makes Next post. In the next case nothing is written, so the same
         // Next cancels instead.
         d.FieldByName("AGE")->SetAsInteger(40);
         d.Next();
       },
       {"BeforeEdit", "InternalEdit", "state dsEdit", "AfterEdit", "BeforePost", "InternalPost",
        "state dsBrowse", "AfterPost", "BeforeScroll", "AfterScroll"}},
      {"scrolling cancels an unmodified insert",
       [](TDataSet& d) {
         d.Insert();
         // Next first ends the insert, with the scroll pair of the cancel, and then makes its own
         // move with a second pair. The list therefore ends in two scroll pairs, one after the
         // other.
         d.Next();
       },
       {"BeforeInsert", "BeforeScroll", "InternalInsert", "state dsInsert", "OnNewRecord", "AfterInsert",
        "AfterScroll", "BeforeCancel", "BeforeScroll", "InternalCancel", "state dsBrowse", "AfterCancel",
        "AfterScroll", "BeforeScroll", "AfterScroll"}},
      {"delete while inserting cancels",
       [](TDataSet& d) {
         d.Append();
         // In insert state Delete only drops the new record: neither BeforeDelete nor
         // InternalDelete is expected, and no stored row goes.
         d.Delete();
       },
       {"BeforeInsert", "BeforeScroll", "InternalInsert", "state dsInsert", "OnNewRecord", "AfterInsert",
        "AfterScroll", "BeforeCancel", "BeforeScroll", "InternalCancel", "state dsBrowse", "AfterCancel",
        "AfterScroll"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto ds = MakePeople();
    ds->Open();
    // Starts from the second record, so there are records on both sides. The move comes before the
    // log is attached and leaves no lines in it.
    ds->Next();
    TEventLog log;
    log.Attach(*ds);
    // Drops whatever attaching recorded, so the expected lists begin with the action itself.
    log.Lines.clear();
    c.act(*ds);
    EXPECT_EQ(log.Lines, c.expected);
    EXPECT_EQ(ds->State(), dsBrowse);
  }
}

// Follows the order of the rows through two inserts and two deletes. The new row 10 goes before
// Bob, giving 1, 10, 2, 3, 4, 5, and Append puts 11 in seventh place. Deleting Ann makes 10
// current, and deleting 11 at the end leaves 10, 2, 3, 4, 5 with 5 current.
TEST(DataSet, EditsLandWhereTheCursorWas) {
  auto ds = MakePeople();
  ds->Open();
  ds->Next();  // Bob
  ds->Insert();
  ds->FieldByName("ID")->SetAsInteger(10);
  ds->FieldByName("NAME")->SetAsString("New");
  ds->Post();
  EXPECT_EQ(Id(*ds), 10);
  EXPECT_EQ(ds->RecNo(), 2);  // before Bob
  ds->Next();
  EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "Bob");

  ds->Append();
  // Only the required ID is filled in. NAME is left alone and must be stored as null, not with a
  // value from the record that was current before.
  ds->FieldByName("ID")->SetAsInteger(11);
  ds->Post();
  EXPECT_EQ(ds->RecNo(), 7);
  EXPECT_TRUE(ds->FieldByName("NAME")->IsNull());

  ds->First();
  ds->Delete();  // Ann
  EXPECT_EQ(Id(*ds), 10);
  EXPECT_EQ(ds->RecordCount(), 6);
  ds->Last();
  ds->Delete();  // the last record: the one before it becomes current
  EXPECT_EQ(Id(*ds), 5);
  EXPECT_EQ(ds->RecordCount(), 5);
}

TEST(DataSet, OldAndNewValuesDuringAnEdit) {
  auto ds = MakePeople();
  ds->Open();
  // The field object stays the same while the dataset is open, so one pointer can read the record
  // before, during and after the edit.
  TField* name = ds->FieldByName("NAME");
  ds->Edit();
  name->SetAsString("Zed");
  // OldValue gives the record as it was before the edit, while NewValue and AsString give the
  // pending text. Cancel drops the pending text and clears Modified with it.
  EXPECT_EQ(VarToStr(name->OldValue()), "Ann");
  EXPECT_EQ(VarToStr(name->NewValue()), "Zed");
  EXPECT_TRUE(ds->Modified());
  ds->Cancel();
  EXPECT_EQ(name->AsString(), "Ann");
  EXPECT_FALSE(ds->Modified());
  ds->Append();
  // A new record has no earlier version, so its old value is null and not that of the record the
  // cursor came from.
  EXPECT_TRUE(VarIsNull(name->OldValue()));
  ds->Cancel();
}

TEST(DataSet, WrongStateOperationsNameTheDatasetAndChangeNothing) {
  struct Case {
    const char* name;
    // Runs on the open dataset before the state is noted, and may be null when the freshly opened
    // dataset already is in the wrong state.
    std::function<void(TTestDataSet&)> prepare;
    std::function<void(TTestDataSet&)> act;
    const char* message;
  } cases[] = {
      {"edit a closed dataset", [](TTestDataSet& d) { d.Close(); }, [](TTestDataSet& d) { d.Edit(); },
       "People: Cannot perform this operation on a closed dataset"},
      {"post while browsing", nullptr, [](TTestDataSet& d) { d.Post(); },
       "People: Dataset not in edit or insert mode"},
      {"write a field while browsing", nullptr,
       [](TTestDataSet& d) { d.FieldByName("NAME")->SetAsString("x"); },
       "People: Dataset not in edit or insert mode"},
      {"write a read-only field", [](TTestDataSet& d) { d.FieldByName("ID")->SetReadOnly(true); },
       [](TTestDataSet& d) {
         // Edit itself succeeds, since only the field is read-only, and the error comes from the
         // write. The dataset is therefore left in dsEdit, which the state check below allows for.
         d.Edit();
         d.FieldByName("ID")->SetAsInteger(7);
       },
       "People: Field 'ID' cannot be modified"},
      {"edit a read-only dataset", [](TTestDataSet& d) { d.SetReadOnly(true); },
       [](TTestDataSet& d) { d.Edit(); }, "People: Cannot modify a read-only dataset"},
      {"delete from an empty dataset",
       [](TTestDataSet& d) {
         // The filter turns away every record, so the dataset is open and looks empty although its
         // five rows are still stored.
         d.SetFiltered(true);
         d.SetOnFilterRecord([](TDataSet*, bool& accept) { accept = false; });
       },
       [](TTestDataSet& d) { d.Delete(); }, "People: Cannot perform this operation on an empty dataset"},
      {"an unknown field", nullptr, [](TTestDataSet& d) { d.FieldByName("SALARY"); },
       "People: Field 'SALARY' not found"},
      {"a bookmark of the wrong size", nullptr, [](TTestDataSet& d) { d.GotoBookmark("xy"); },
       "People: Invalid bookmark of 2 bytes; this dataset's bookmarks have 4"},
      {"change the object view while open", nullptr, [](TTestDataSet& d) { d.SetObjectView(true); },
       "People: Cannot perform this operation on an open dataset"},
      {"go back on a unidirectional dataset",
       [](TTestDataSet& d) {
         // Closes, switches and reopens, then steps to the second record, so there is an earlier
         // record that Prior could want to go back to.
         d.Close();
         d.MakeUniDirectional(true);
         d.Open();
         d.Next();
       },
       [](TTestDataSet& d) { d.Prior(); }, "People: Operation not allowed on a unidirectional dataset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto ds = MakePeople();
    ds->Open();
    if (c.prepare) c.prepare(*ds);
    // Noted after prepare, because prepare may itself close the dataset or change its settings.
    // Only what the failing call changes counts against it.
    TDataSetState state = ds->State();
    bool active = ds->Active();
    int rows = ds->RowCount();
    EXPECT_RAISES(EDatabaseError, c.act(*ds), c.message);
    // A case that has to enter edit mode to reach its error ends in dsEdit, so its state is not
    // compared. Every other case must end in the state it started from.
    if (ds->State() != dsEdit) {
      EXPECT_EQ(ds->State(), state);
    }
    EXPECT_EQ(ds->Active(), active);
    EXPECT_EQ(ds->RowCount(), rows);
  }
}

TEST(DataSet, AFailedPostLeavesTheRecordInEditingAndTheStoreUntouched) {
  auto ds = MakePeople();
  ds->Open();
  int rows = ds->RowCount();

  // A required field without a value.
  ds->Insert();
  ds->FieldByName("NAME")->SetAsString("Nia");
  EXPECT_RAISES(EDatabaseError, ds->Post(), "People: Field 'ID' must have a value");
  // The failed post keeps the insert open with its typed values, so the user can supply what is
  // missing. Setting ID to 8 below and posting again completes the same record.
  EXPECT_EQ(ds->State(), dsInsert);
  EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "Nia");
  EXPECT_EQ(ds->RowCount(), rows);
  ds->FieldByName("ID")->SetAsInteger(8);
  ds->Post();
  EXPECT_EQ(ds->RowCount(), rows + 1);

  // The store refuses an edit: the row keeps its value, the edit stays open.
  ds->First();
  // The insert was made on the first record, so Nia is now row 0, ahead of Ann. The checks of
  // RowValue(0, ...) below rely on this.
  ds->Edit();
  ds->FieldByName("NAME")->SetAsString("Changed");
  // The flag makes a single post fail: when the handler further down asks for a retry, the second
  // attempt goes through without the flag being cleared here.
  ds->FailNextPost = true;
  EXPECT_THROW(ds->Post(), EDatabaseError);
  EXPECT_EQ(ds->State(), dsEdit);
  EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "Changed");
  // RowValue reads the stored row while FieldByName reads the record being edited. The two differ
  // here, which shows that the refused value never reached the store.
  EXPECT_EQ(VarToStr(ds->RowValue(0, "NAME")), "Nia");
  ds->Cancel();
  EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "Nia");

  // An error handler that retries once, then one that aborts silently.
  int calls = 0;
  ds->OnPostError = [&](TDataSet*, EDatabaseError&, TDataAction& action) {
    // The counter runs on across posts: the first error gets daRetry, and the second, from the
    // later post, gets daAbort.
    action = ++calls == 1 ? daRetry : daAbort;
  };
  ds->Edit();
  ds->FieldByName("NAME")->SetAsString("Again");
  ds->FailNextPost = true;
  ds->Post();
  // One call proves that the retry succeeded, since another failure would have asked the handler
  // again.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(VarToStr(ds->RowValue(0, "NAME")), "Again");
  ds->Edit();
  ds->FieldByName("NAME")->SetAsString("Never");
  ds->FailNextPost = true;
  // daAbort turns the error into EAbort, the exception that stands for a silent stop. The edit
  // stays open just as with a reported error, so it has to be cancelled afterwards.
  EXPECT_THROW(ds->Post(), EAbort);
  EXPECT_EQ(ds->State(), dsEdit);
  ds->Cancel();
}

TEST(DataSet, AFailingNewRecordHandlerUndoesTheInsert) {
  auto ds = MakePeople();
  ds->Open();
  ds->Next();
  std::vector<std::string> log;
  ds->Log = &log;
  // OnNewRecord runs when the dataset is already in dsInsert, so an exception here must be
  // followed by a real undo and not merely passed on.
  ds->OnNewRecord = [](TDataSet*) { throw EDatabaseError("no numbers left"); };
  EXPECT_THROW(ds->Insert(), EDatabaseError);
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(Id(*ds), 2);
  EXPECT_EQ(ds->RecordCount(), 5);
  // No event handlers write to this log, only the dataset's Internal* calls do. InternalCancel
  // after InternalInsert shows that the new record was taken back through the normal cancel path.
  EXPECT_EQ(log, (Lines{"InternalInsert", "InternalCancel"}));
}

// A bookmark has to follow its row and not a position. Row 0 is put in front, Eve is edited and
// Dan is deleted, which leaves the IDs 0, 1, 2, 3, 5. Cid was third when marked and is now fourth,
// yet its bookmark still finds it.
TEST(DataSet, BookmarksSurviveEditsInsertsAndDeletes) {
  auto ds = MakePeople();
  ds->Open();
  ds->MoveBy(2);  // Cid
  TBookmark cid = ds->GetBookmark();
  ds->Next();
  TBookmark dan = ds->GetBookmark();
  // The sign tells which of two bookmarks lies earlier in the dataset; no particular size is
  // promised beyond 0 for equal ones.
  EXPECT_LT(ds->CompareBookmarks(cid, dan), 0);
  EXPECT_GT(ds->CompareBookmarks(dan, cid), 0);
  EXPECT_EQ(ds->CompareBookmarks(cid, cid), 0);

  ds->First();
  ds->Insert();
  ds->FieldByName("ID")->SetAsInteger(0);
  ds->Post();
  ds->Last();
  ds->Edit();
  ds->FieldByName("NAME")->SetAsString("Eva");
  ds->Post();
  ds->GotoBookmark(dan);
  ds->Delete();

  ds->GotoBookmark(cid);
  EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "Cid");
  EXPECT_EQ(ds->RecNo(), 4);
  EXPECT_TRUE(ds->BookmarkValid(cid));
  EXPECT_FALSE(ds->BookmarkValid(dan));
  // Going to the bookmark of a deleted row raises, and the cursor stays on Cid. Callers that
  // cannot be sure of a bookmark ask BookmarkValid first.
  EXPECT_THROW(ds->GotoBookmark(dan), EDatabaseError);
  EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "Cid");

  // No bookmark while a new record is being inserted.
  ds->Insert();
  EXPECT_EQ(ds->Bookmark(), "");
  ds->Cancel();
}

TEST(DataSet, FiltersHideRecordsUntilSwitchedOff) {
  auto ds = MakePeople();
  ds->Open();
  // Stands on Eve, aged 25, whom the filter below hides, so switching it on has to find another
  // current record.
  ds->Last();
  // Accepts even ages. Of 21 to 25 those are 22 and 24, which leaves Bob and Dan visible.
  ds->SetOnFilterRecord([](TDataSet* d, bool& accept) { accept = d->FieldByName("AGE")->AsInteger() % 2 == 0; });
  EXPECT_EQ(ds->RecordCount(), 5) << "a filter event alone changes nothing";
  ds->SetFiltered(true);
  EXPECT_EQ(ds->RecordCount(), 2);
  EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "Bob");  // moved to the first visible record
  ds->Next();
  EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "Dan");
  // Eve is hidden, so this step runs into the end. The cursor stays on Dan with Eof set, and the
  // edit that follows changes Dan.
  ds->Next();
  EXPECT_TRUE(ds->Eof());
  // A record edited out of the filter leaves the view after the post.
  ds->Edit();
  // 31 is odd, so Dan no longer passes the filter. The post stores him and drops him from the
  // view, leaving Bob as the only and current record; switching the filter off shows all five
  // again.
  ds->FieldByName("AGE")->SetAsInteger(31);
  ds->Post();
  EXPECT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "Bob");
  ds->SetFiltered(false);
  EXPECT_EQ(ds->RecordCount(), 5);
  EXPECT_EQ(ds->Filter(), "");
}

TEST(DataSet, LocateAndLookupFindRecords) {
  auto ds = MakePeople();
  ds->Open();
  struct Case {
    const char* name;
    const char* fields;
    // One value for a single field, or an array with one value for each name in the list, in the
    // same order.
    Variant values;
    TLocateOptions options;
    int id;  // 0: not found
  } cases[] = {
      {"exact", "NAME", Variant("Dan"), {}, 4},
      {"case-insensitive", "NAME", Variant("dAN"), {loCaseInsensitive}, 4},
      {"case matters by default", "NAME", Variant("dan"), {}, 0},
      {"partial key", "NAME", Variant("Ev"), {loPartialKey}, 5},
      {"partial needs the option", "NAME", Variant("Ev"), {}, 0},
      {"two fields", "NAME;AGE", VarArrayOf({Variant("Cid"), Variant(23)}), {}, 3},
      {"two fields, one wrong", "NAME;AGE", VarArrayOf({Variant("Cid"), Variant(24)}), {}, 0},
      {"number given as text", "ID", Variant("2"), {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ds->First();
    // One dataset serves all cases, so each starts again from record 2. Starting off the first
    // record lets a failed search that stays put be told from one that falls back to the
    // beginning. The last case looks for ID 2 itself, so the current record must be searched too.
    ds->Next();
    bool found = ds->Locate(c.fields, c.values, c.options);
    EXPECT_EQ(found, c.id != 0);
    EXPECT_EQ(Id(*ds), c.id != 0 ? c.id : 2) << "a failed locate stays where it was";
  }
  ds->First();
  // A single result name gives a plain value, several names give an array in the order of the
  // names, and a key that matches nothing gives null.
  EXPECT_EQ(VarToStr(ds->Lookup("ID", 4, "NAME")), "Dan");
  EXPECT_TRUE(VarIsNull(ds->Lookup("ID", 40, "NAME")));
  Variant both = ds->Lookup("ID", 5, "NAME;AGE");
  EXPECT_EQ(VarToStr(both[0]), "Eve");
  EXPECT_EQ(both[1].AsInteger(), 25);
  EXPECT_EQ(Id(*ds), 1) << "lookup does not move";
}

TEST(DataSet, CalculatedAndLookupFieldsFollowTheRecord) {
  TTestDataSet cities(nullptr);
  cities.SetName("Cities");
  cities.AddDef("CITY_ID", ftInteger);
  cities.AddDef("CITY", ftString, 20);
  cities.AddRow({1, "Kyiv"});
  cities.AddRow({2, "Lviv"});

  // Owner of the fields created below with new. It is declared before people, so it is destroyed
  // after it.
  TComponent form(nullptr);
  TTestDataSet people(&form);
  people.SetName("People");
  people.AddDef("ID", ftInteger);
  people.AddDef("NAME", ftString, 20);
  people.AddDef("CITY_ID", ftInteger);
  people.AddRow({1, "Ann", 2});
  people.AddRow({2, "Bob", 1});
  people.AddRow({3, "Cid", Null()});
  // Creating field objects by hand before Open replaces the default set, which is why
  // DefaultFields is false later on. Every field that is wanted then has to be created, ID and
  // CITY_ID as well.
  for (const char* name : {"ID", "CITY_ID"}) {
    auto* f = new TIntegerField(&form);
    f->SetFieldName(name);
    f->SetDataSet(&people);
  }
  auto* nameField = new TStringField(&form);
  nameField->SetFieldName("NAME");
  nameField->SetDataSet(&people);
  auto* label = new TStringField(&form);
  label->SetFieldName("LABEL");
  label->SetSize(40);
  // A calculated field has no column behind it: its value comes from OnCalcFields, and its FieldNo
  // is -1.
  label->SetFieldKind(fkCalculated);
  label->SetDataSet(&people);
  auto* city = new TStringField(&form);
  city->SetFieldName("CITY");
  // The key runs from people to cities: the current CITY_ID is searched in the CITY_ID of cities,
  // and CITY is read from the row found. Ann has 2, which gives Lviv, and Bob has 1, which gives
  // Kyiv.
  city->SetFieldKind(fkLookup);
  city->SetLookupDataSet(&cities);
  city->SetKeyFields("CITY_ID");
  city->SetLookupKeyFields("CITY_ID");
  city->SetLookupResultField("CITY");
  city->SetDataSet(&people);
  int calcs = 0;
  people.OnCalcFields = [&](TDataSet* d) {
    ++calcs;
    // Builds for example "Ann#1". The write is allowed although the dataset is browsing and the
    // field reports that it cannot be modified, because calculated fields are filled in from this
    // handler.
    d->FieldByName("LABEL")->SetAsString(d->FieldByName("NAME")->AsString() + "#" + d->FieldByName("ID")->AsString());
  };

  people.Open();
  EXPECT_TRUE(cities.Active()) << "binding a lookup field opens its dataset";
  EXPECT_FALSE(people.DefaultFields());
  EXPECT_EQ(label->FieldNo(), -1);
  EXPECT_EQ(label->AsString(), "Ann#1");
  EXPECT_EQ(city->AsString(), "Lviv");
  people.Next();
  EXPECT_EQ(label->AsString(), "Bob#2");
  EXPECT_EQ(city->AsString(), "Kyiv");
  people.Next();
  // Cid has a null key, which matches no city, so the lookup field reads null and does not keep
  // Kyiv from the record before.
  EXPECT_TRUE(city->IsNull());
  EXPECT_FALSE(label->CanModify());

  // Editing a key recomputes while editing, and controls of the lookup
  // field hear of it.
  std::vector<std::string> changed;
  TDataSource source(nullptr);
  source.SetDataSet(&people);
  source.OnDataChange = [&](TObject*, TField* f) {
    // A null field stands for a change of the whole record. Only changes reported for a single
    // field are collected.
    if (f) changed.push_back(f->FieldName());
  };
  people.Edit();
  // Cid's null key becomes 1, so CITY turns into Kyiv before any post. The written field is
  // reported first and the computed ones after it; cancelling brings back the null key and with it
  // the null city.
  people.FieldByName("CITY_ID")->SetAsInteger(1);
  EXPECT_EQ(city->AsString(), "Kyiv");
  EXPECT_EQ(changed, (Lines{"CITY_ID", "LABEL", "CITY"}));
  people.Cancel();
  EXPECT_TRUE(city->IsNull());
  EXPECT_GT(calcs, 0);

  // A lookup field without its lookup dataset cannot be bound.
  people.Close();
  city->SetLookupDataSet(nullptr);
  EXPECT_RAISES(EDatabaseError, people.Open(), "People: Lookup information for field 'CITY' is incomplete");
  // The missing setting is found only at Open, and the failed Open must leave the dataset closed,
  // not half bound.
  EXPECT_FALSE(people.Active());
}

TEST(DataSet, DefaultFieldsComeFromTheDefinitionsAndGoOnClose) {
  auto ds = MakePeople();
  ds->Open();
  EXPECT_TRUE(ds->DefaultFields());
  // Stops the test on a wrong count, because the lines below index the fields 0 to 2.
  ASSERT_EQ(ds->FieldCount(), 3);
  EXPECT_EQ(ds->Fields()->Fields(0)->ClassName(), "TIntegerField");
  EXPECT_EQ(ds->Fields()->Fields(1)->ClassName(), "TStringField");
  EXPECT_EQ(ds->Fields()->Fields(1)->Size(), 20);
  EXPECT_EQ(ds->Fields()->Fields(2)->ClassName(), "TSmallintField");
  EXPECT_TRUE(ds->FieldByName("ID")->Required());
  // Names are found whatever their case, and FieldNo counts from 1, so AGE, the third definition,
  // has number 3.
  EXPECT_EQ(ds->FieldByName("age")->FieldNo(), 3);
  EXPECT_EQ(ds->GetFieldNames(), (Lines{"ID", "NAME", "AGE"}));
  Variant values = ds->FieldValues("NAME;AGE");
  EXPECT_EQ(VarToStr(values[0]), "Ann");
  EXPECT_EQ(values[1].AsInteger(), 21);
  ds->Close();
  // Default fields live only as long as the dataset is open, so a field pointer taken from one
  // must not be used after Close.
  EXPECT_EQ(ds->FieldCount(), 0);
}

TEST(DataSet, DisabledControlsHearOneChangeWhenEnabledAgain) {
  auto ds = MakePeople();
  ds->Open();
  TDataSource source(nullptr);
  source.SetDataSet(ds.get());
  int changes = 0;
  source.OnDataChange = [&](TObject*, TField*) { ++changes; };
  ds->DisableControls();
  // The calls nest: two disables need two enables. The first EnableControls only lowers the count
  // and sends nothing; the second sends one change that stands for both moves made meanwhile.
  ds->DisableControls();
  ds->Next();
  ds->Last();
  ds->EnableControls();
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(ds->ControlsDisabled());
  ds->EnableControls();
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(ds->ControlsDisabled());
}

TEST(DataSet, RefreshRereadsAroundTheCurrentRecord) {
  auto ds = MakePeople();
  ds->Open();
  ds->MoveBy(2);
  TEventLog log;
  log.Attach(*ds);
  log.Lines.clear();
  ds->BeforeRefresh = [&](TDataSet*) { log.Lines.push_back("BeforeRefresh"); };
  ds->AfterRefresh = [&](TDataSet*) { log.Lines.push_back("AfterRefresh"); };
  // Puts the row straight into the store, past Insert and Post, as another user of the same data
  // would.
  ds->AddRow({6, "Fay", 26});
  EXPECT_EQ(ds->RecordCount(), 6) << "the store has it already";
  ds->Refresh();
  // Refresh must keep to its own two events. Any scroll event or state change would show up in the
  // log, and Cid stays current although the rows were read again.
  EXPECT_EQ(log.Lines, (Lines{"BeforeRefresh", "AfterRefresh"}));
  EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "Cid");
  ds->Last();
  EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "Fay");
}

TEST(DataSet, RecordNumbersMoveTheCursor) {
  auto ds = MakePeople();
  ds->Open();
  int scrolls = 0;
  // Assigned after Open, because opening raises AfterScroll too and would spoil the count.
  ds->AfterScroll = [&](TDataSet*) { ++scrolls; };
  ds->SetRecNo(4);
  EXPECT_EQ(Id(*ds), 4);
  EXPECT_EQ(ds->RecNo(), 4);
  // A number beyond the last record is ignored without an error: the cursor stays on record 4 and
  // no scroll event is raised, so the count remains 1.
  ds->SetRecNo(99);
  EXPECT_EQ(Id(*ds), 4);
  EXPECT_EQ(scrolls, 1);
  EXPECT_TRUE(ds->IsSequenced());
}

TEST(DataSet, BlockReadsMoveWithoutTellingControls) {
  auto ds = MakePeople();
  ds->Open();
  TDataSource source(nullptr);
  source.SetDataSet(ds.get());
  int changes = 0;
  source.OnDataChange = [&](TObject*, TField*) { ++changes; };
  // A size above zero enters block reading and zero leaves it. Moves in between change the fields
  // but stay hidden from data sources.
  ds->SetBlockReadSize(10);
  EXPECT_EQ(ds->State(), dsBlockRead);
  EXPECT_EQ(source.State(), dsBrowse) << "controls do not see the block-read state";
  std::string names;
  for (; !ds->Eof(); ds->Next()) names += ds->FieldByName("NAME")->AsString();
  EXPECT_EQ(names, "AnnBobCidDanEve");
  EXPECT_EQ(changes, 0);
  ds->SetBlockReadSize(0);
  EXPECT_EQ(ds->State(), dsBrowse);
  // Leaving block reading sends one change for the whole scan, so controls catch up with the
  // record the loop ended on.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "Eve");
}

TEST(DataSet, AUnidirectionalDatasetKeepsOneBufferAndReopensForFirst) {
  auto ds = MakePeople();
  ds->MakeUniDirectional(true);
  TDataSource source(nullptr);
  source.SetDataSet(ds.get());
  struct TGridLink : TDataLink {
  } grid;
  // The link asks for three rows, but a unidirectional dataset cannot keep rows it has passed, so
  // both the dataset and the link end up with one.
  grid.SetBufferCount(3);
  grid.SetDataSource(&source);
  ds->Open();
  EXPECT_EQ(ds->BufferCount(), 1);
  EXPECT_EQ(grid.RecordCount(), 1);
  ds->Next();
  ds->Next();
  TEventLog log;
  log.Attach(*ds);
  log.Lines.clear();
  ds->First();
  EXPECT_EQ(Id(*ds), 1);
  EXPECT_TRUE(ds->BOF());
  // Going back to the first record takes a close and a reopen, seen here between the BeforeScroll
  // and the last AfterScroll of First itself. The other AfterScroll belongs to the reopening,
  // which scrolls as any Open does.
  EXPECT_EQ(log.Lines, (Lines{"BeforeScroll", "BeforeClose", "state dsInactive", "AfterClose", "BeforeOpen",
                              "state dsBrowse", "AfterOpen", "AfterScroll", "AfterScroll"}));
  EXPECT_THROW(ds->Last(), EDatabaseError);
}

TEST(DataSet, NewRecordsStartFromDefaultExpressions) {
  auto ds = MakePeople();
  ds->Open();
  ds->FieldByName("AGE")->SetDefaultExpression("18");
  ds->FieldByName("NAME")->SetDefaultExpression("Anon");
  std::string seenInHandler;
  // Copies what the handler sees, to prove that the defaults are filled in before OnNewRecord runs
  // and that a handler may build on them.
  ds->OnNewRecord = [&](TDataSet* d) { seenInHandler = d->FieldByName("NAME")->AsString(); };
  ds->Append();
  EXPECT_EQ(ds->FieldByName("AGE")->AsInteger(), 18);
  EXPECT_EQ(seenInHandler, "Anon");
  // Defaults do not count as changes, so a new record nobody has typed into can still be dropped
  // by moving away.
  EXPECT_FALSE(ds->Modified());
  ds->Cancel();

  // A default the field cannot take undoes the insert.
  ds->FieldByName("AGE")->SetDefaultExpression("eighteen");
  // The text cannot become a number for AGE, so Append raises while filling in the defaults and
  // must fall back to browsing with the five records it had.
  EXPECT_THROW(ds->Append(), EConvertError);
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(ds->RecordCount(), 5);
}

namespace {

// A descendant that hears the moves through the override points alone,
// with no event assigned.
class TMoveHearingDataSet : public TTestDataSet {
public:
  using TTestDataSet::TTestDataSet;
  std::vector<std::string> Heard;

protected:
  // Each override notes its call before passing it on, so the notes keep the order in which the
  // steps begin. Without the inherited calls a pending edit would not be posted and events would
  // not be raised.
  void CheckBrowseMode() override {
    Heard.push_back("check");
    TTestDataSet::CheckBrowseMode();
  }
  void DoBeforeScroll() override {
    Heard.push_back("before");
    TTestDataSet::DoBeforeScroll();
  }
  void DoAfterScroll() override {
    Heard.push_back("after");
    TTestDataSet::DoAfterScroll();
  }
};

// A link with a window of rows that notes every scroll and where its
// active row lies.
class TScrollNotingLink : public TDataLink {
public:
  // Borrowed, and used without a null check, so it must be set before the link is connected to a
  // source.
  std::vector<std::string>* Heard = nullptr;

protected:
  void DataSetScrolled(int distance) override {
    Heard->push_back("scrolled " + std::to_string(distance) + " to row " + std::to_string(ActiveRecord()));
  }
};

} // namespace

TEST(DataSet, AStepToTheNextRecordDoesWhatAMoveByOneDoes) {
  // Each listener is set up on two datasets alike; one is scanned with
  // Next, the other with MoveBy(1), and after every step both must stand
  // on the same record and window and have told their listeners the same.
  struct Case {
    const char* name;
    int window;  // the link's window of rows; 0: no data source
    bool descendant, events, edit;
  } cases[] = {
      {"nobody listens", 0, false, false, false},
      {"scroll events", 0, false, true, false},
      {"a descendant overrides the move's parts", 0, true, false, false},
      {"a data link with a window of one row", 1, false, false, false},
      {"a data link with a window of four rows", 4, false, false, false},
      {"an edit pending on the first record", 0, false, false, true},
  };
  // More rows than the widest window of four, so the scan has to shift that window and not only
  // move the active row inside it.
  constexpr int kRows = 13;
  // Goes before the dataset it watches.
  struct TScanListeners {
    TDataSource Source{nullptr};
    TScrollNotingLink Link;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> trails[2];
    for (int side : {0, 1}) {
      std::unique_ptr<TTestDataSet> ds;
      TScanListeners scan;
      // MakePeople can only build the plain class, so the same fields and rows are set up again
      // here. They must stay alike, since the final checks expect the same IDs and first name.
      if (c.descendant) {
        auto hearing = std::make_unique<TMoveHearingDataSet>(nullptr);
        hearing->AddDef("ID", ftInteger, 0, true);
        hearing->AddDef("NAME", ftString, 20);
        hearing->AddDef("AGE", ftSmallint);
        for (int i = 0; i < kRows; ++i) hearing->AddRow({i + 1, kNames[i % 5], 21 + i});
        ds = std::move(hearing);
      } else {
        ds = MakePeople(kRows);
      }
      std::vector<std::string>& trail = trails[side];
      if (c.events) {
        // Assigned before Open, so the AfterScroll of the opening is part of the trail and of the
        // count below.
        ds->BeforeScroll = [&](TDataSet*) { trail.push_back("BeforeScroll"); };
        ds->AfterScroll = [&](TDataSet*) { trail.push_back("AfterScroll"); };
      }
      if (c.window > 0) {
        scan.Source.SetDataSet(ds.get());
        scan.Link.Heard = &trail;
        scan.Link.SetBufferCount(c.window);
        scan.Link.SetDataSource(&scan.Source);
      }
      ds->Open();
      if (c.edit) {
        ds->Edit();
        ds->FieldByName("NAME")->SetAsString("Zed");
      }
      // Makes 14 calls for 13 rows. Twelve reach records 2 to 13, the thirteenth runs into the
      // end, and the fourteenth is made when the dataset already stands there.
      for (int step = 0; step <= kRows; ++step) {
        if (side == 0)
          ds->Next();
        else
          ds->MoveBy(1);
        // Moves the notes into the trail after each step, ahead of the position line, so a
        // difference between the two sides points to the step that caused it.
        if (auto* hearing = dynamic_cast<TMoveHearingDataSet*>(ds.get())) {
          trail.insert(trail.end(), hearing->Heard.begin(), hearing->Heard.end());
          hearing->Heard.clear();
        }
        trail.push_back("id " + std::to_string(Id(*ds)) + " bof " + std::to_string(ds->BOF()) + " eof " +
                        std::to_string(ds->Eof()) + " row " + std::to_string(ds->ActiveRecord()) + " of " +
                        std::to_string(ds->BufferRecordCount()) + " state " +
                        EnumInfoOf<TDataSetState>().NameOf(ds->State()));
      }
      // Shows whether the edit pending on the first record reached the store: the first step away
      // from it has to post "Zed".
      trail.push_back("stored " + ds->RowValue(0, "NAME").AsString());
      ds->Close();
    }
    EXPECT_EQ(trails[0], trails[1]);
    // The reference itself heard what it should: every call checks and
    // warns (the last one at the end); every call but that one scrolls,
    // the one that finds the end included, and opening scrolls too.
    const std::vector<std::string>& heard = trails[1];
    auto count = [&](const std::string& prefix) {
      // Finding the prefix at position 0 means that the line starts with it. Case matters, so
      // "before" from the descendant is not mixed up with the "BeforeScroll" event.
      return std::count_if(heard.begin(), heard.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(count("BeforeScroll"), c.events ? kRows + 1 : 0);
    // The totals match by different routes: BeforeScroll comes once for each of the 14 calls,
    // while AfterScroll comes from the opening and from the first 13 calls.
    EXPECT_EQ(count("AfterScroll"), c.events ? kRows + 1 : 0);
    EXPECT_EQ(count("before"), c.descendant ? kRows + 1 : 0);
    EXPECT_EQ(count("check"), c.descendant ? kRows + 1 : 0);
    EXPECT_EQ(count("scrolled"), c.window > 0 ? kRows : 0);
    EXPECT_EQ(heard.back(), c.edit ? "stored Zed" : "stored Ann");
    // The line before the last is the position after the final step. The 13 characters compared
    // end just before the rest of "eof", so this checks the record and BOF only.
    EXPECT_EQ(heard[heard.size() - 2].substr(0, 13), "id 13 bof 0 e");
  }
}
