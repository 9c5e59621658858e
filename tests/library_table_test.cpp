// The library table a run keeps its entry in, as text: every byte that is
// not its entry stays.
#include "run/library_table.h"

#include <gtest/gtest.h>

#include <string>

namespace plancopy {
namespace {

// Runs the table merge on strings alone, with no files or program run. Each case hands an existing
// table, or none, to MergeTable and checks three results: whether to write, the exact new text,
// and whether there is a warning. The expected tables are built from TableEntry's own output, so
// the last test pins that output to a literal; without it, a wrong entry format could pass the
// other cases.
const std::string kOurs = TableEntry("top", "top-cache.lib");
const std::string kOther =
    "(lib (name \"power\")(type \"Legacy\")(uri \"/usr/power.lib\")"
    "(options \"\")(descr \"\"))";

struct MergeCase {
  const char* name;
  // False passes a null pointer, which yields a new table; an existing but empty file is a
  // different case, refused with a warning.
  bool exists;
  std::string existing;
  std::string merged;  // empty: the table stays as it is
  bool warned;
};

TEST(LibraryTable, KeepsEveryOtherEntryAndByte) {
  // The whole line an added entry takes. Cases that replace an entry in place use kOurs alone,
  // since the indent and line end around it are kept, and the CR LF case supplies its own line
  // end.
  const std::string ours = "  " + kOurs + "\n";
  const std::string table = "(sym_lib_table\n  " + kOther + "\n)\n";
  // Same name and uri as ours but other options and description: still ours, so it is rewritten
  // where it stands.
  const std::string stale =
      "(sym_lib_table\n  (lib (name \"top\")(type \"Legacy\")"
      "(uri \"${KIPRJMOD}/top-cache.lib\")(options \"x\")(descr \"old\"))\n)\n";
  // Only the uri differs here, which is enough to leave the entry alone and warn.
  const std::string elsewhere =
      "(sym_lib_table\n  (lib (name \"top\")(uri \"/elsewhere.lib\"))\n)\n";
  const MergeCase cases[] = {
      {"none yet", false, "", "(sym_lib_table\n" + ours + ")\n", false},
      {"another entry", true, table,
       "(sym_lib_table\n  " + kOther + "\n" + ours + ")\n", false},
      {"ours already", true, "(sym_lib_table\n" + ours + ")\n", "", false},
      {"ours, changed since", true, stale,
       "(sym_lib_table\n  " + kOurs + "\n)\n", false},
      {"our nickname, another library", true, elsewhere, "", true},
      {"empty on one line", true, "(sym_lib_table)",
       "(sym_lib_table\n" + ours + ")", false},
      {"a parenthesis inside a string, and what follows the table", true,
       "(sym_lib_table\n  (lib (name \"a)b\"))\n)\n; kept\n",
       "(sym_lib_table\n  (lib (name \"a)b\"))\n" + ours + ")\n; kept\n",
       false},
      {"ours, unquoted as older tables write it", true,
       "(sym_lib_table\n  (lib (name top)(type Legacy)"
       "(uri ${KIPRJMOD}/top-cache.lib)(options \"\")(descr \"\"))\n)\n",
       "(sym_lib_table\n  " + kOurs + "\n)\n", false},
      {"ours, spaced and on two lines", true,
       "(sym_lib_table\n  (lib\n    ( name  \"top\" )(uri  "
       "\"${KIPRJMOD}/top-cache.lib\"))\n)\n",
       "(sym_lib_table\n  " + kOurs + "\n)\n", false},
      {"our nickname unquoted, another library", true,
       "(sym_lib_table\n  (lib (name top)(uri /elsewhere.lib))\n)\n", "", true},
      {"after a byte order mark and blank lines", true,
       "\xEF\xBB\xBF\n\n(sym_lib_table\n)\n",
       "\xEF\xBB\xBF\n\n(sym_lib_table\n" + ours + ")\n", false},
      {"with CR LF line ends", true, "(sym_lib_table\r\n)\r\n",
       "(sym_lib_table\r\n  " + kOurs + "\r\n)\r\n", false},
      {"no table", true, "# my notes\n", "", true},
      {"a table that never closes", true,
       "(sym_lib_table\n  (lib (name \"x\")\n", "", true},
      {"an empty file", true, "", "", true},
  };
  for (const MergeCase& test : cases) {
    SCOPED_TRACE(test.name);
    TableMerge merge = MergeTable(test.exists ? &test.existing : nullptr, "top",
                                  "top-cache.lib");
    // The text is compared only when a write is expected, so an unchanged table and a refused one
    // differ just by the warning.
    EXPECT_EQ(merge.write, !test.merged.empty());
    if (merge.write) {
      EXPECT_EQ(merge.text, test.merged);
    }
    EXPECT_EQ(!merge.warning.empty(), test.warned) << merge.warning;
  }
}

// A library's file name may hold a double quote or a backslash: escaped in
// the table, and read back as ours.
TEST(LibraryTable, ALibraryNameWithQuotesIsEscapedAndReadBack) {
  // The name is a"b\c-cache.lib; in the table the quote and the backslash each gain a backslash
  // before them.
  const std::string file = "a\"b\\c-cache.lib";
  TableMerge first = MergeTable(nullptr, "a_b_c", file);
  ASSERT_TRUE(first.write);
  EXPECT_NE(first.text.find("(uri \"${KIPRJMOD}/a\\\"b\\\\c-cache.lib\")"),
            std::string::npos)
      << first.text;
  // Merging into the first result must recognise the escaped uri as the same library, so nothing
  // is written and nothing warned.
  TableMerge again = MergeTable(&first.text, "a_b_c", file);
  EXPECT_FALSE(again.write);
  EXPECT_EQ(again.warning, "");
  // Another nickname has to get past the escaped quote to find the table's end.
  TableMerge other = MergeTable(&first.text, "other", "other-cache.lib");
  EXPECT_TRUE(other.write) << other.warning;
}

TEST(LibraryTable, TheEntryNamesTheLibraryBesideTheDrawing) {
  EXPECT_EQ(kOurs,
            "(lib (name \"top\")(type \"Legacy\")"
            "(uri \"${KIPRJMOD}/top-cache.lib\")(options \"\")(descr \"\"))");
  // The folder of the drawing is kept; a bare file name gives a bare table name.
  EXPECT_EQ(LibraryTableOf("out/top.sch"), "out/sym-lib-table");
  EXPECT_EQ(LibraryTableOf("top.sch"), "sym-lib-table");
}

}  // namespace
}  // namespace plancopy
