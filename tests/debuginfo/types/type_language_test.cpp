// The type language over the store's type table: ids, length fields, sizes,
// names, classes, equality, member lists, tags and the cast words.
#include <gtest/gtest.h>

#include <string>

#include "core/runtime/parse.h"
#include "core/console/console_output.h"
#include "core/runtime/abort_point.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/types/value_record.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/types/cast_keywords.h"
#include "debuginfo/types/member_list.h"
#include "debuginfo/types/struct_tags.h"
#include "debuginfo/types/type_name.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/types/value_class.h"
#include "tests/support/type_builder.h"

using namespace typetest;

namespace {
// Receives the bytes the print routines send through CaptureHook. It keeps growing until somebody
// clears it, so a test that prints directly must clear it before looking at its contents.
std::string Captured;

// The type table, TypeRecordStyle, ErrorWord and CaptureHook are program-wide state, so the
// fixture sets them before a test and puts them back afterwards. Tests then build records in an
// empty table and can predict the ids they will get.
class TypeLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureDebugInfoStore();
    ResetDebugInfoStore();
    // With style 1 an array record's length counts elements; with style 0 it counts bytes. The
    // expected array sizes below depend on this setting.
    TypeRecordStyle = 1;
    // The tests treat ErrorWord as sticky: they zero it by hand after an expected failure so that
    // the next check sees a fresh value.
    ErrorWord = 0;
    Captured.clear();
    // The lambda captures nothing and can still append, because Captured lives at namespace scope.
    CaptureHook = [](u8 c) { Captured += static_cast<char>(c); };
  }
  void TearDown() override {
    // Unhooked here so that output printed after this test no longer lands in Captured.
    CaptureHook = nullptr;
    TypeRecordStyle = 0;
    ErrorWord = 0;
    ResetDebugInfoStore();
  }
  // Clears the buffer first, so the returned string is the text of this one type. ErrorWord is
  // left as the print call leaves it.
  static std::string TypeText(TypeId id) {
    Captured.clear();
    PrintTypeText(id);
    return Captured;
  }
};

// Ids are 512 plus a slot number. The first record after a reset gets slot 32, hence 544, and the
// following ones count up by one.
TEST_F(TypeLanguage, IdsAreHandedOutFrom544AndPagesGrowAtTheirEnd) {
  EXPECT_EQ(544u, Bytes().Byte(TagBitField).Add());
  EXPECT_EQ(545u, Bytes().Byte(TagBitField).Add());
  // The first page is full after 8192 slots; the next record opens a page.
  while (TypeIdsUsed < TypeSlotsPerPage) ASSERT_NE(0u, Bytes().Byte(TagBitField).Add());
  // 8192 slots at 4 bytes each make 0x8000, so this value is a byte count within the last page,
  // not a slot count.
  EXPECT_EQ(0x8000, TypeTableLastPageUsed);
  const u16 pages = TypeTablePageCount;
  // Slots 0 to 8191 are taken, so the next slot is 8192 and the id is 512 + 8192 = 8704. Ids run
  // on across the page boundary without a gap.
  EXPECT_EQ(512u + TypeSlotsPerPage, Bytes().Byte(TagBitField).Add());
  EXPECT_EQ(pages + 1, TypeTablePageCount);
}

// Exhaustion is reported twice, by the id 0 and by -1 in ErrorWord. The cycle tests further down
// expect 1 there instead, so the two kinds of failure can be told apart.
TEST_F(TypeLanguage, AFullTableReturnsZeroAndSetsTheErrorWord) {
  const u32 savedScale = DebugAreaScale;
  DebugAreaScale = 4;  // 8 table pages
  // The reset has to follow the change of scale, since the page limit expected below belongs to a
  // store set up with the new value.
  ResetDebugInfoStore();
  TypeId last = 0;
  // The bound merely keeps the test finite if the table never reports being full; the loop is
  // expected to leave through the break.
  for (int i = 0; i < 10000000; ++i) {
    const TypeId id = Bytes().Byte(TagBitField).Add();
    if (id == 0) break;
    last = id;
  }
  EXPECT_GT(last, 544u);
  EXPECT_EQ(-1, ErrorWord);
  // Zeroed so that the second -1 proves MakePointerType sets the word itself, rather than showing
  // what the loop left behind.
  ErrorWord = 0;
  EXPECT_EQ(0u, MakePointerType(IntType, QualPointer));
  EXPECT_EQ(-1, ErrorWord);
  // Eight pages of 8192 slots give 65536 slots, so the last id handed out is 512 + 65536 - 1 =
  // 66047. No slot at the end is wasted.
  EXPECT_EQ(512u + 8 * TypeSlotsPerPage - 1, last);
  DebugAreaScale = savedScale;
}

// The length is stored shifted left by three bits. 31 becomes 0xF8 and fits one byte; 32 becomes
// 0x0100, written as code 0x85 and the bytes 00 01, low byte first; 8192 becomes 0x10000 and needs
// code 0x86 with four bytes. 0x1FFFFFFF is the largest length whose shifted value still fits 32
// bits.
TEST_F(TypeLanguage, LengthFieldsInTheirThreeForms) {
  const struct {
    u32 length;
    std::vector<u8> bytes;
  } cases[] = {
      {0, {0x00}},
      {31, {0xF8}},
      {32, {0x85, 0x00, 0x01}},
      {8191, {0x85, 0xF8, 0xFF}},
      {8192, {0x86, 0x00, 0x00, 0x01, 0x00}},
      {0x1FFFFFFF, {0x86, 0xF8, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    // Five bytes hold the longest form, one code byte and four value bytes.
    u8 out[5] = {};
    const u32 n = PutTypeLength(out, c.length);
    EXPECT_EQ(std::vector<u8>(out, out + n), c.bytes) << c.length;
    // The reader is handed the whole record, tag included, which is why its result is compared
    // with 1 + n and not with n.
    std::vector<u8> record = {TagArray};
    record.insert(record.end(), c.bytes.begin(), c.bytes.end());
    // Starts at a value that none of the cases uses, so a reader that fails to store the length is
    // noticed.
    u32 back = 99;
    EXPECT_EQ(1 + n, GetTypeLength(record.data(), record.data() + record.size(), &back));
    EXPECT_EQ(c.length, back);
  }
  // The alternative codes read the same; a cut field reads as nothing.
  const u8 alt16[] = {TagArray, 0x89, 0x00, 0x01};
  u32 length = 0;
  EXPECT_EQ(4u, GetTypeLength(alt16, alt16 + 4, &length));
  EXPECT_EQ(32u, length);
  // The end pointer now cuts off the last value byte. The result 0 means that no complete field
  // was found, which differs from a length of 0, where the consumed byte count is still nonzero.
  EXPECT_EQ(0u, GetTypeLength(alt16, alt16 + 3, &length));
}

// Arrays multiply the count by the element size (10 * 4 = 40, 6 * 2 = 12), a reference measures as
// its target, and an alias as what it names. Functions, void and the untyped number have size 0
// without raising an error.
TEST_F(TypeLanguage, SizesOfBasicIdsAndRecords) {
  const TypeId array10 = AddArray(0x82, 10);
  const TypeId shorts = AddArray(0x81, 6);
  const TypeId s = AddStruct("pair", 8, {{"a", 0x82, 0}, {"b", 0x82, 4}});
  const TypeId ptr = MakePointerType(s, QualPointer);
  // Built by hand because the qualifier byte differs from QualPointer's; this pointer measures 2
  // bytes where the ordinary one measures 4.
  const TypeId near = Bytes().Byte(TagPointer).Byte(0x74).TypeRef(0x82).Add();
  const TypeId ref = Bytes().Byte(TagPointer).Byte(QualReference).TypeRef(s).Add();
  const TypeId byteEnum = AddEnum("small", 0x84, {{"A", 0}});
  // With base type 0 the enumeration falls back to 4 bytes, while the one above takes the single
  // byte of its base type 0x84.
  const TypeId plainEnum = AddEnum("plain", 0, {{"A", 0}});
  const TypeId alias = AddAlias(array10);
  const TypeId function = AddFunction(0x82);
  const struct {
    TypeId id;
    u32 size;
  } cases[] = {
      {0, 0},      {0x80, 1},   {0x81, 2},    {0x82, 4},      {0x83, 8},   {0x84, 1},      {0x89, 8},
      {0x8E, 1},   {0x8F, 0},   {0x62, 4},    {0xA0, 4},      {array10, 40}, {shorts, 12}, {s, 8},
      {ptr, 4},    {near, 2},   {ref, 8},     {byteEnum, 1},  {plainEnum, 4}, {alias, 40}, {function, 0},
      {UntypedNumber, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.size, TypeSize(c.id)) << std::hex << c.id;
  TypeRecordStyle = 0;  // array lengths are bytes
  // The same record now reads as 10 bytes in total instead of 10 elements of 4 bytes.
  EXPECT_EQ(10u, TypeSize(array10));
  EXPECT_EQ(0u, ResolveType(UntypedNumber));
  EXPECT_EQ(array10, ResolveType(alias));
  EXPECT_EQ(0, ErrorWord);
}

TEST_F(TypeLanguage, NamesAndValueTypeTexts) {
  const TypeId inner = AddArray(0x82, 4);
  // Three arrays of four ints. The outer count is printed first, as in a C declaration, giving
  // [3][4].
  const TypeId matrix = AddArray(inner, 3);
  const TypeId s = AddStruct("pair", 8, {{"a", 0x82, 0}, {"b", 0x82, 4}});
  // Both members start at offset 0, and that makes the record print as a union although it is
  // built with the same helper as the structures. The single-member record on the next line also
  // starts at 0 and stays a struct.
  const TypeId u = AddStruct("either", 4, {{"i", 0x82, 0}, {"c", 0x80, 0}});
  const TypeId one = AddStruct("one", 4, {{"i", 0x82, 0}});
  const TypeId klass = AddStruct("K", 4, {{"i", 0x82, 0}}, false, TagClass);
  const TypeId ref = Bytes().Byte(TagPointer).Byte(QualReference).TypeRef(0x82).Add();
  const TypeId e = AddEnum("color", 0, {{"RED", 0}});
  // The pointer to int[4] is expected to print with empty brackets; neither the star nor the
  // length appears in the text.
  const TypeId pointerToArray = MakePointerType(inner, QualPointer);
  const struct {
    TypeId id;
    const char* text;
  } cases[] = {
      {0x82, "(int )"},
      {0xA0, "(char *)"},
      {0x86, "(uint )"},
      {0x83, "(long long )"},
      {0x87, "(unsigned long long )"},
      {matrix, "(int [3][4])"},
      {AddFunction(0x82), "(int ()())"},
      {AddFunction(0), "(void ()())"},
      {s, "(struct pair )"},
      {u, "(union either )"},
      {one, "(struct one )"},
      {klass, "(class K )"},
      {MakePointerType(s, QualPointer), "(struct pair *)"},
      {ref, "(int )"},
      {e, "(enum color )"},
      {pointerToArray, "(int [])"},
      {Bytes().Byte(TagBitField).Add(), "(uint )"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, TypeText(c.id)) << std::hex << c.id;
}

// A structure, union or enumeration without a tag is named by the typedef
// nearest it (through qualifiers and typedefs of typedefs); a tagged one
// keeps its tag.
TEST_F(TypeLanguage, ATypeWithoutATagTakesItsTypedefsName) {
  // Adds an alias record that carries a name after its target. AddAlias, in contrast, supplies no
  // name, so it can stand for a qualifier layer between typedefs.
  auto named = [](TypeId target, const std::string& name) { return Bytes().Byte(TagAlias).Word(target).Name(name).Add(); };
  const TypeId ring = AddStruct("", 8, {{"head", 0x84, 0}, {"buf", 0x84, 1}});
  const TypeId word = AddStruct("", 4, {{"w", 0x86, 0}, {"b", 0x84, 0}});
  const TypeId state = AddEnum("", 0x82, {{"ST_IDLE", 0}});
  const TypeId pair = AddStruct("pair", 8, {{"a", 0x82, 0}, {"b", 0x82, 4}});
  const TypeId ringName = named(ring, "Ring");
  const TypeId constRing = AddAlias(ringName);
  // Nearest means closest to the untagged type: RingAlias over the unnamed layer over Ring still
  // prints Ring. A typedef of a basic type such as count_t does not replace the basic name. With
  // no typedef at all the empty tag leaves two blanks after struct.
  const struct {
    TypeId id;
    const char* text;
  } cases[] = {
      {ringName, "(Ring )"},
      {MakePointerType(ringName, QualPointer), "(Ring *)"},
      {constRing, "(Ring )"},
      {named(constRing, "RingAlias"), "(Ring )"},
      {AddArray(ringName, 2), "(Ring [2])"},
      {named(word, "Word"), "(Word )"},
      {named(state, "StateId"), "(StateId )"},
      {named(pair, "Pair"), "(struct pair )"},
      {named(0x82, "count_t"), "(int )"},
      {ring, "(struct  )"},
      {AddAlias(ring), "(struct  )"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, TypeText(c.id)) << std::hex << c.id;
  EXPECT_EQ(8u, TypeSize(ringName));
  // Resolving goes through the unnamed alias and the typedef in one call and ends at the structure
  // itself.
  EXPECT_EQ(ring, ResolveType(constRing));
}

// The members of an anonymous structure or union come in its place, at
// their offsets in the outer record; a record that holds itself as an
// anonymous member, however malformed, ends the walk.
TEST_F(TypeLanguage, AnonymousMembersComeInTheirPlace) {
  const TypeId inner = AddStruct("", 4, {{"lo", 0x81, 0}, {"hi", 0x81, 2}});
  const TypeId either = AddStruct("", 4, {{"whole", 0x82, 0}, {"", inner, 0}});
  // The anonymous member is reached through an alias, so the walk has to resolve the type before
  // it can expand it. Offsets add up along the way: hi is at 4 + 0 + 2 = 6.
  const TypeId outer = AddStruct("nest", 12, {{"first", 0x82, 0}, {"", AddAlias(either), 4}, {"last", 0x82, 8}});
  TypeRecordView record{};
  ASSERT_TRUE(GetTypeRecord(outer, &record));
  FlatMemberWalk walk{};
  ASSERT_TRUE(BeginFlatMemberWalk(record, &walk));
  std::string seen;
  MemberEntry m{};
  while (NextFlatMember(&walk, &m)) seen += std::string(m.name, m.nameLength) + "@" + std::to_string(m.offset) + " ";
  EXPECT_EQ("first@0 whole@4 lo@4 hi@6 last@8 ", seen);
  EXPECT_FALSE(walk.damaged);
  // at any depth: 8, 63 and 200 levels, each one member 4 bytes in
  for (const u32 levels : {8u, 63u, 200u}) {
    TypeId chain = AddStruct("", 4, {{"deep", 0x82, 0}});
    // Each turn wraps the previous record in an unnamed member at offset 4. With 8 levels, 7 wraps
    // and the holder's own 4 put deep at 32, and last follows at 36.
    for (u32 level = 1; level < levels; ++level) chain = AddStruct("", 4 * (level + 1), {{"", chain, 4}});
    const TypeId holder =
        AddStruct("holder", 8 + 4 * levels, {{"a", 0x82, 0}, {"", chain, 4}, {"last", 0x82, 4 + 4 * levels}});
    ASSERT_TRUE(GetTypeRecord(holder, &record));
    ASSERT_TRUE(BeginFlatMemberWalk(record, &walk));
    seen.clear();
    while (NextFlatMember(&walk, &m)) seen += std::string(m.name, m.nameLength) + "@" + std::to_string(m.offset) + " ";
    EXPECT_EQ("a@0 deep@" + std::to_string(4 * levels) + " last@" + std::to_string(4 + 4 * levels) + " ", seen) << levels;
    EXPECT_FALSE(walk.damaged);
  }
  // an unnamed member of a scalar type comes as it is
  const TypeId padded = AddStruct("p", 8, {{"", 0x82, 0}, {"x", 0x82, 4}});
  ASSERT_TRUE(GetTypeRecord(padded, &record));
  ASSERT_TRUE(BeginFlatMemberWalk(record, &walk));
  ASSERT_TRUE(NextFlatMember(&walk, &m));
  EXPECT_EQ(0u, m.nameLength);
  // a record whose anonymous members are the record itself, many times
  const TypeId self = TypeIdsUsed + 512;
  // Two hundred references to itself would multiply by 200 at each level of expansion, so a limit
  // on depth alone would not keep the walk short.
  std::vector<Member> members(200, Member{"", self, 0});
  members.push_back(Member{"x", 0x82, 4});
  ASSERT_EQ(self, AddStruct("loop", 8, members));
  ASSERT_TRUE(GetTypeRecord(self, &record));
  ASSERT_TRUE(BeginFlatMemberWalk(record, &walk));
  u32 count = 0;
  while (NextFlatMember(&walk, &m)) ++count;
  // The main check is that the loop above ends at all; the count only has to stay within 65535
  // entries.
  EXPECT_LE(count, 0xFFFFu);
}

// Structures and arrays share 0xC0, and a char pointer built as a record gets the same code as the
// basic id 0xC0. Enumerations and functions answer with the negative codes -2 and -1.
TEST_F(TypeLanguage, ValueClassCodes) {
  const TypeId s = AddStruct("pair", 8, {{"a", 0x82, 0}, {"b", 0x82, 4}});
  const TypeId charPointer = MakePointerType(0x80, QualPointer);
  const TypeId intPointer = MakePointerType(0x82, QualPointer);
  const TypeId ref = Bytes().Byte(TagPointer).Byte(QualReference).TypeRef(0x85).Add();
  const TypeId e = AddEnum("color", 0x81, {{"RED", 0}});
  const struct {
    TypeId id;
    i32 code;
  } cases[] = {
      {0x82, 0x82}, {0xA2, 0x22}, {0xC0, 0x140}, {0xA4, 0x124}, {charPointer, 0x140}, {intPointer, 0x40},
      {s, 0xC0},    {AddArray(0x82, 2), 0xC0},   {e, -2},        {AddFunction(0), -1},
      {Bytes().Byte(TagBitField).Add(), 0x86},
  };
  for (const auto& c : cases) {
    // A fresh record per case, because the call can rewrite the type field, as the reference check
    // below shows.
    ValueRecord v{};
    v.type = c.id;
    EXPECT_EQ(c.code, ValueClassCode(&v)) << std::hex << c.id;
  }
  ValueRecord v{};
  v.type = ref;
  // Cleared first so that the true below can only come from this call. The call also replaces
  // v.type by the referenced type 0x85.
  ValueIsReference = false;
  EXPECT_EQ(0x85, ValueClassCode(&v));
  EXPECT_TRUE(ValueIsReference);
  EXPECT_EQ(0x85u, v.type);
  v.type = e;
  ValueClassCode(&v);
  // The code for an enumeration does not tell its width; the underlying type is left in the global
  // EnumBaseType, which must be read after the call.
  EXPECT_EQ(0x81, EnumBaseType);
}

TEST_F(TypeLanguage, StructuralEquality) {
  const TypeId a = AddStruct("p", 8, {{"a", 0x82, 0}, {"b", 0x82, 4}});
  const TypeId b = AddStruct("p", 8, {{"a", 0x82, 0}, {"b", 0x82, 4}});
  // Differs from the other two only in the type of its second member, so equal tag, size, names
  // and offsets are not enough.
  const TypeId c = AddStruct("p", 8, {{"a", 0x82, 0}, {"b", 0x86, 4}});
  EXPECT_EQ(1, TypesEqual(a, b, 0));
  EXPECT_EQ(0, TypesEqual(a, c, 0));
  EXPECT_EQ(1, TypesEqual(AddArray(0x82, 3), AddArray(0x82, 3), 0));
  EXPECT_EQ(0, TypesEqual(AddArray(0x82, 3), AddArray(0x82, 4), 0));
  EXPECT_EQ(0, TypesEqual(0x82, a, 0));
  EXPECT_EQ(1, TypesEqual(AddAlias(a), b, 0));
  // Two self-referential lists: {int v; struct node *next;} each.
  const TypeId first = TypeIdsUsed + 512;
  // The record names its pointer type before that exists: first is this structure and first + 1
  // the pointer made right after it. The second pair continues the count, with nodeB at nodeA + 2
  // and its pointer at nodeA + 3, so adding a record in between would break the links.
  const TypeId nodeA = AddStruct("node", 8, {{"v", 0x82, 0}, {"next", first + 1, 4}});
  MakePointerType(nodeA, QualPointer);
  const TypeId nodeB = AddStruct("node", 8, {{"v", 0x82, 0}, {"next", nodeA + 3, 4}});
  MakePointerType(nodeB, QualPointer);
  // Following next leads back to the structures being compared, so the comparison must recognise a
  // pair it is already working on or otherwise stop.
  EXPECT_EQ(1, TypesEqual(nodeA, nodeB, 0));
}

// The same four members are decoded from both record layouts and must give the same entries.
// Offset 300 is included because it does not fit in one byte.
TEST_F(TypeLanguage, MemberListsInBothLayouts) {
  for (bool interleaved : {false, true}) {
    const TypeId s = AddStruct("rec", 12,
                               {{"count", 0x82, 0},
                                {"flags", 0x86, 4, 3, 5},
                                {"far", 0x82, 300},
                                {"shared", 0x82, 0, 0, 0, OpType, "rec"}},
                               interleaved);
    TypeRecordView record{};
    ASSERT_TRUE(GetTypeRecord(s, &record));
    // Returns the member count and sets up the position that NextMember continues from. NextMember
    // gets no list argument, so one list has to be finished before the next is begun.
    ASSERT_EQ(4u, BeginMemberList(record.data, record.data + record.length));
    EXPECT_EQ(interleaved, MemberListInterleaved);
    MemberEntry m{};
    ASSERT_TRUE(NextMember(&m));
    EXPECT_EQ("count", std::string(m.name, m.nameLength));
    EXPECT_EQ(PlaceOffset, m.placement);
    ASSERT_TRUE(NextMember(&m));
    EXPECT_EQ("flags", std::string(m.name, m.nameLength));
    EXPECT_EQ(PlaceBitField, m.placement);
    EXPECT_EQ(4u, m.offset);
    // The two bit-field numbers 3 and 5 come packed in one word, the first in the high byte and
    // the second in the low byte.
    EXPECT_EQ(0x0305u, m.bitField);
    ASSERT_TRUE(NextMember(&m));
    EXPECT_EQ(300u, m.offset);
    ASSERT_TRUE(NextMember(&m));
    EXPECT_EQ(PlaceStatic, m.placement);
    // Names come as pointer and length, so they have to be copied with the length and not read as
    // C strings.
    EXPECT_EQ("rec", std::string(m.className, m.classNameLength));
    EXPECT_FALSE(NextMember(&m));
  }
  // A cut record decodes as far as it is whole and never beyond its end.
  const TypeId s = AddStruct("cut", 8, {{"a", 0x82, 0}, {"b", 0x82, 4}});
  TypeRecordView record{};
  ASSERT_TRUE(GetTypeRecord(s, &record));
  // Tries each proper prefix of the record, from the tag byte alone up to one byte short of the
  // whole.
  for (u32 n = 1; n < record.length; ++n) {
    std::vector<u8> cut(record.data, record.data + n);
    const TypeId id = AddTypeRecord(cut.data(), n);
    Captured.clear();
    // Only an upper limit is checked: a cut record may report any size up to the 8 bytes of the
    // whole one.
    EXPECT_EQ(0u, TypeSize(id) > 8 ? 1u : 0u);
    PrintTypeName(id);
    // Walks the local vector and not the record in the table, so the names can be compared with
    // this buffer's end.
    if (BeginMemberList(cut.data(), cut.data() + n) > 0) {
      MemberEntry m{};
      for (int i = 0; i < 4 && NextMember(&m); ++i) {
        // The end of the name may touch the end of the cut record but not pass it.
        EXPECT_LE(reinterpret_cast<const u8*>(m.name) + m.nameLength, cut.data() + n);
      }
    }
  }
}

TEST_F(TypeLanguage, TagsAndStaticMembers) {
  AddStruct("first", 4, {{"a", 0x82, 0}});
  const TypeId wanted = AddStruct("second", 4, {{"a", 0x82, 0}});
  EXPECT_EQ(wanted, FindStructTypeByTag("second"));
  // A tag must match in case and over its full length, so neither Second nor the prefix secon
  // finds the record.
  EXPECT_EQ(0u, FindStructTypeByTag("Second"));
  EXPECT_EQ(0u, FindStructTypeByTag("secon"));
  ASSERT_EQ(0, AddGlobalSymbol("K::count", 0x1234, 0x82));
  // The static member is found as the global symbol K::count, put together from a class name and a
  // member name given with their lengths. The result is the symbol's address, and 0 means not
  // found.
  EXPECT_EQ(0x1234u, LookupStaticMember("K", 1, "count", 5));
  EXPECT_EQ(0u, LookupStaticMember("K", 1, "other", 5));
}

// Words may come in either order, and the text pointer ends just after the last word used, leaving
// a following blank in place. Matching is exact: Int and integer are refused, and so is unsigned
// followed by an unknown word. The tag lookup does not check the keyword, so union pt finds the
// structure.
TEST_F(TypeLanguage, CastWordsAndTheModifierRule) {
  const TypeId tagged = AddStruct("pt", 8, {{"x", 0x82, 0}, {"y", 0x82, 4}});
  const struct {
    const char* text;
    bool isType;
    TypeId type;
    u16 kind;
    const char* rest;
  } cases[] = {
      {"int)", true, 0x82, 0x8000, ")"},
      {"unsigned)", true, 0x86, 0x8000, ")"},
      {"unsigned int*", true, 0x86, 0x8000, "*"},
      {"unsigned short", true, 0x85, 0x8000, ""},
      {"short unsigned", true, 0x85, 0x8000, ""},
      {"short", true, 0x81, 0x8000, ""},
      {"signed char", true, 0x80, 0x8000, ""},
      {"unsigned char", true, 0x84, 0x8000, ""},
      {"long long", true, 0x83, 0x8000, ""},  // two: the 8-byte integer; one "long" is ignored
      {"unsigned long long", true, 0x87, 0x8000, ""},
      {"long long unsigned int)", true, 0x87, 0x8000, ")"},
      {"signed long long", true, 0x83, 0x8000, ""},
      {"unsigned long", true, 0x86, 0x8000, ""},
      {"long  int )", true, 0x82, 0x8000, " )"},
      {"register", true, 0x82, 0x8000, ""},
      {"uchar", true, 0x84, 0x8000, ""},
      {"uint", true, 0x86, 0x8000, ""},
      {"ulong", true, 0x86, 0x8000, ""},
      {"char", true, 0x80, 0x8000, ""},
      {"void", true, 0x8F, 0x8000, ""},
      {"float", true, 0x88, 0, ""},
      {"double", true, 0x89, 0, ""},
      {"struct pt)", true, tagged, 0, ")"},
      {"union pt", true, tagged, 0, ""},
      {"struct nosuch", false, 0, 0, nullptr},
      {"unsigned foo", false, 0, 0, nullptr},
      {"Int", false, 0, 0, nullptr},
      {"integer", false, 0, 0, nullptr},
      {"far", false, 0, 0, nullptr},
      {"x", false, 0, 0, nullptr},
  };
  for (const auto& c : cases) {
    const char* p = c.text;
    CastBaseType base{};
    ASSERT_EQ(c.isType, ReadCastBaseType(&p, &base)) << c.text;
    // For refused text neither the pointer nor the base record is examined, so callers should not
    // read a promise about them into this test.
    if (!c.isType) continue;
    EXPECT_EQ(c.type, base.type) << c.text;
    EXPECT_EQ(c.kind, base.kind) << c.text;
    EXPECT_STREQ(c.rest, p) << c.text;
  }
  EXPECT_TRUE(IsPointerModifierWord("near", 4));
  EXPECT_FALSE(IsPointerModifierWord("int", 3));
}

TEST_F(TypeLanguage, BasicClassesAndTheirTypeBytes) {
  EXPECT_EQ(6u, BasicTypeClass(0x82));
  EXPECT_EQ(10u, BasicTypeClass(0x85));
  EXPECT_EQ(3u, BasicTypeClass(0x8E));
  EXPECT_EQ(0x82u, ClassToBasicType(6));
  EXPECT_EQ(0x85u, ClassToBasicType(10));
  // Class numbers without a basic type of their own, here 0 and 99, fall back to 0x81.
  EXPECT_EQ(0x81u, ClassToBasicType(0));
  EXPECT_EQ(0x81u, ClassToBasicType(99));
  EXPECT_FALSE(RunAbortBracket([] { BasicTypeClass(0x8A); }));  // an unused nibble: message 114
}

// Damaged and self-referential types end with the error word, never a hang
// or a stack overflow.
TEST_F(TypeLanguage, CyclesAndForwardReferencesTerminate) {
  // A typedef of itself and a two-step alias cycle.
  const TypeId self = TypeIdsUsed ? TypeIdsUsed + 512 : 544;
  ASSERT_EQ(self, AddAlias(self));
  EXPECT_EQ(0u, ResolveType(self));
  EXPECT_EQ(1, ErrorWord);
  ErrorWord = 0;
  const TypeId a = TypeIdsUsed + 512;
  // Points at the id the next line will create, which closes the two-step cycle.
  AddAlias(a + 1);
  AddAlias(a);
  EXPECT_EQ(0u, TypeSize(a));
  EXPECT_EQ(1, ErrorWord);
  ErrorWord = 0;
  // A pointer that points at itself, and an array of itself.
  const TypeId p = TypeIdsUsed + 512;
  ASSERT_EQ(p, MakePointerType(p, QualPointer));
  Captured.clear();
  PrintTypeName(p);
  EXPECT_EQ(1, ErrorWord);
  // The text printed before the stop is not fixed, only its length is bounded.
  EXPECT_LT(Captured.size(), 1000u);
  ErrorWord = 0;
  const TypeId arr = TypeIdsUsed + 512;
  ASSERT_EQ(arr, AddArray(arr, 2));
  EXPECT_EQ(0u, TypeSize(arr));
  EXPECT_EQ(1, ErrorWord);
  ErrorWord = 0;
  // A reference to itself.
  const TypeId r = TypeIdsUsed + 512;
  ASSERT_EQ(r, Bytes().Byte(TagPointer).Byte(QualReference).TypeRef(r).Add());
  ValueRecord v{};
  v.type = r;
  // Here it is enough that the call returns; neither its code nor the error word is checked.
  ValueClassCode(&v);
  ErrorWord = 0;
  // An id reserved by a reader that never got its record: a harmless void.
  ++TypeIdsUsed;
  TypeTableLastPageUsed = static_cast<u16>(TypeTableLastPageUsed + 4);
  const TypeId forward = TypeIdsUsed - 1 + 512;
  EXPECT_EQ(0u, TypeSize(forward));
  EXPECT_EQ("(void )", TypeText(forward));
  v.type = forward;
  // The unfilled slot is treated as a normal type throughout, so unlike a cycle it must leave
  // ErrorWord at 0.
  EXPECT_EQ(0x81, ValueClassCode(&v));
  EXPECT_EQ(0, ErrorWord);
}

TEST_F(TypeLanguage, StructNestingFortyDeep) {
  TypeId inner = AddStruct("s0", 4, {{"v", 0x82, 0}});
  for (int i = 1; i < 40; ++i) inner = AddStruct("s" + std::to_string(i), 4, {{"in", inner, 0}});
  EXPECT_EQ(4u, TypeSize(inner));
  // Only the outermost tag is printed, so deep nesting of structures does not use up the nesting
  // limit when naming.
  EXPECT_EQ("(struct s39 )", TypeText(inner));
  // Pointer chains deeper than the nesting limit stop with the error word.
  TypeId chain = 0x82;
  // Each pointer has a different target, so none is reused and the chain really becomes 8 longer
  // than the limit.
  for (int i = 0; i < TypeNestingLimit + 8; ++i) chain = MakePointerType(chain, QualPointer);
  Captured.clear();
  PrintTypeName(chain);
  EXPECT_EQ(1, ErrorWord);
}

}  // namespace

namespace {
TEST_F(TypeLanguage, BuiltPointerAndArrayTypesAreReused) {
  const TypeId p = MakePointerType(0x82, QualPointer);
  const TypeId used = TypeIdsUsed;
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(p, MakePointerType(0x82, QualPointer));
  EXPECT_EQ(p, MakePointerType(0x82, QualPointer));
  const TypeId a = MakeArrayType(p, 3);
  EXPECT_EQ(a, MakeArrayType(p, 3));
  EXPECT_NE(a, MakeArrayType(p, 4));
  EXPECT_NE(p, MakePointerType(0x86, QualPointer));
  // The three new records are the array of 3, the array of 4 and the pointer to 0x86; the thousand
  // repeated requests added none.
  EXPECT_EQ(used + 3, TypeIdsUsed);
  // After a reset the same request builds a new record.
  ResetDebugInfoStore();
  // Occupies id 544, which the first pointer had before the reset. A remembered id that survived
  // the reset would now lead to this bit-field record, and the tag check below would fail.
  Bytes().Byte(TagBitField).Add();
  const TypeId again = MakePointerType(0x82, QualPointer);
  TypeRecordView record{};
  ASSERT_TRUE(GetTypeRecord(again, &record));
  EXPECT_EQ(TagPointer, record.data[0]);
  EXPECT_EQ(0x82u, RecordElementType(record));
}
}  // namespace
