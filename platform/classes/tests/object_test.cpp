// Metaclasses, virtual construction, the class registry and message dispatch.
#include <gtest/gtest.h>

#include "platform/rtl/classcast.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"

namespace {

// The values count up from 0, and the names given to IMPLEMENT_ENUM_INFO below stand in the same
// order.
enum TShade : uint8_t { shLight, shMedium, shDark };
using TShades = TSet<TShade>;

class TAnimal : public TObject {
  DECLARE_CLASS(TAnimal, TObject)
public:
  int Legs() const { return FLegs; }
  // Counts its calls, so that a test can tell a property write through the setter from a direct
  // write to the field.
  void SetLegs(int v) { FLegs = v; ++SetterCalls; }
  TShade Shade() const { return FShade; }
  void SetShade(TShade v) { FShade = v; }
  TShades Shades() const { return FShades; }
  void SetShades(TShades v) { FShades = v; }
  std::string Name;
  int SetterCalls = 0;
  int LastMessage = 0;
  // Leaves the mark 1 and a Result of 10, so a test can see that this handler ran and whether
  // another one added to its result.
  void WMPing(TMessage& m) { LastMessage = 1; m.Result = 10; }

private:
  // The same 4 is published as the default of Legs below; the two have to agree.
  int FLegs = 4;
  TShade FShade = shLight;
  TShades FShades;
};

class TBird : public TAnimal {
  DECLARE_CLASS(TBird, TAnimal)
public:
  // Goes through the setter and then resets the counter, so that a new bird starts with no calls
  // on record.
  TBird() { SetLegs(2); SetterCalls = 0; }
  void WMPing(TMessage& m) {
    LastMessage = 2;
    // The search starts at TAnimal. An ordinary Dispatch would find this same handler again and
    // recurse without end.
    DispatchFrom(&TAnimal::StaticClass(), m);  // the "inherited" call
    m.Result += 1;
  }
};

// A family made with one argument: an egg belongs to its nest.
class TNest : public TObject {
  DECLARE_CLASS(TNest, TObject)
};

// CreateArgType names the argument type that NewInstanceWith checks before it calls the
// constructor. The egg stores the bare pointer and does not delete it, so the nest must outlive
// any use of it.
class TEgg : public TObject {
  DECLARE_CLASS(TEgg, TObject)
public:
  using CreateArgType = TNest;
  explicit TEgg(TNest* nest) : Nest(nest) {}
  TNest* Nest;
};

// A descendant that keeps its parent's metaclass.
class TParrot : public TBird {};

// A descendant whose object part does not start at its address.
struct TRing {
  int Number = 7;
  virtual ~TRing() = default;
};
// TRing comes first among the bases, which puts the TObject part at an offset. A cast that kept
// the address unchanged would then read the wrong memory, and Number, with its 7, would show it.
class TRingedBird : public TRing, public TBird {
  DECLARE_CLASS(TRingedBird, TBird)
};

} // namespace

IMPLEMENT_CLASS(TNest)
IMPLEMENT_CLASS(TEgg)
IMPLEMENT_CLASS(TRingedBird)

namespace {
DECLARE_ENUM_INFO(TShade)
IMPLEMENT_ENUM_INFO(TShade, "shLight", "shMedium", "shDark")
} // namespace

IMPLEMENT_PUBLISHED_CLASS(TAnimal) {
  // A property is given by a getter and a setter or, as for Name, by the data member itself. The
  // defaults repeat the initial values of the fields.
  p.Property("Legs", &TAnimal::Legs, &TAnimal::SetLegs).Default(4);
  p.Property("Shade", &TAnimal::Shade, &TAnimal::SetShade).Default(shLight);
  p.Property("Shades", &TAnimal::Shades, &TAnimal::SetShades).Default(TShades{});
  p.Property("Name", &TAnimal::Name);
  p.Message<&TAnimal::WMPing>(0x8001);
}

IMPLEMENT_PUBLISHED_CLASS(TBird) {
  // Only the default changes; getter and setter stay those of TAnimal. The 2 matches what the
  // constructor of TBird sets.
  p.Redeclare("Legs").Default(2);
  // The same message number as in TAnimal, so a bird's own handler is found before the inherited
  // one.
  p.Message<&TBird::WMPing>(0x8001);
}

TEST(ObjectModel, ClassReferencesKnowNamesParentsAndConstructors) {
  TClass bird = &TBird::StaticClass();
  EXPECT_EQ(bird->ClassName(), "TBird");
  EXPECT_EQ(bird->ClassParent(), &TAnimal::StaticClass());
  EXPECT_TRUE(bird->InheritsFrom(&TObject::StaticClass()));
  EXPECT_FALSE(TAnimal::StaticClass().InheritsFrom(bird));
  EXPECT_TRUE(bird->InheritsFrom(bird));
  EXPECT_FALSE(bird->InheritsFrom(nullptr));
  // A class of another branch at an ancestor's depth.
  EXPECT_TRUE(TRingedBird::StaticClass().InheritsFrom(&TAnimal::StaticClass()));
  // TNest and TAnimal both derive directly from TObject, so they sit at equal depth. The check has
  // to compare the class found there, not just the depth.
  EXPECT_FALSE(TRingedBird::StaticClass().InheritsFrom(&TNest::StaticClass()));
  EXPECT_TRUE(bird->ClassNameIs("tbird"));

  // The caller owns the new instance, hence the unique_ptr.
  std::unique_ptr<TObject> made(bird->NewInstance());
  EXPECT_EQ(made->ClassType(), bird);
  // Two legs prove that the constructor of TBird ran; that of TAnimal alone would leave 4.
  EXPECT_EQ(static_cast<TBird*>(made.get())->Legs(), 2);
}

TEST(ObjectModel, VirtualConstructionTakesOnlyAnArgumentOfTheFamilysType) {
  TNest nest;
  TClass egg = &TEgg::StaticClass();
  std::unique_ptr<TObject> laid(egg->NewInstanceWith(&nest));
  EXPECT_EQ(static_cast<TEgg*>(laid.get())->Nest, &nest);
  // A null argument has no class to check and is accepted, which gives an egg without a nest.
  std::unique_ptr<TObject> orphan(egg->NewInstanceWith(nullptr));
  EXPECT_EQ(static_cast<TEgg*>(orphan.get())->Nest, nullptr);

  TBird bird;
  EXPECT_RAISES(EInvalidOperation, egg->NewInstanceWith(&bird),
                "Cannot create an instance of TEgg with a TBird: it needs a TNest");
  // TAnimal declares no CreateArgType, so even a valid object is refused, with a different message
  // from that of a wrong type.
  EXPECT_RAISES(EInvalidOperation, TAnimal::StaticClass().NewInstanceWith(&nest),
                "Cannot create an instance of TAnimal: it is abstract or its family takes no owner");
}

TEST(ObjectModel, ClassCastAnswersAsDynamicCast) {
  TAnimal animal;
  TBird bird;
  TParrot parrot;
  TRingedBird ringed;
  TNest nest;
  struct TCase {
    const char* name;
    TObject* object;
    TBird* expected;
  };
  // The pointers in the table are converted by the compiler, which moves &ringed to its TObject
  // and TBird parts. The expected addresses therefore do not depend on ClassCast. TParrot has no
  // metaclass of its own and answers with that of TBird, which is enough for this cast.
  const TCase cases[] = {
      {"the class itself", &bird, &bird},
      {"a descendant without its own metaclass", &parrot, &parrot},
      {"a descendant with another base first", &ringed, &ringed},
      {"the parent", &animal, nullptr},
      {"another family", &nest, nullptr},
      {"nothing", nullptr, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClassCast<TBird>(c.object), c.expected);
    EXPECT_EQ(ClassCast<TBird>(static_cast<const TObject*>(c.object)), c.expected);
  }
  // The pointer moves to the object part, as a dynamic_cast moves it.
  TObject* root = &ringed;
  // If the object part began at the address of the whole, the casts below would prove nothing, so
  // the test stops here in that case.
  ASSERT_NE(static_cast<void*>(root), static_cast<void*>(&ringed));
  EXPECT_EQ(ClassCast<TRingedBird>(root), &ringed);
  EXPECT_EQ(ClassCast<TRingedBird>(root)->Number, 7);
}

TEST(ObjectModel, RegistryFindsClassesByNameAndReportsUnknownOnes) {
  RegisterClass(&TBird::StaticClass());
  EXPECT_EQ(GetClass("TBIRD"), &TBird::StaticClass());
  EXPECT_EQ(GetClass("TNothing"), nullptr);
  EXPECT_RAISES(EClassNotFound, FindClass("TNothing"), "Class TNothing not found");
  // The registry outlives this test, so the class is taken out again; the lookup that follows
  // confirms it.
  UnRegisterClass(&TBird::StaticClass());
  EXPECT_EQ(GetClass("TBird"), nullptr);
}

TEST(ObjectModel, PublishedPropertiesGoThroughSettersAndKeepDefaults) {
  TBird bird;
  // The name is written in lower case on purpose: property names are found without regard to case.
  SetOrdProp(&bird, "legs", 3);
  EXPECT_EQ(bird.Legs(), 3);
  // Exactly one call, since the constructor has reset the counter.
  EXPECT_EQ(bird.SetterCalls, 1);

  SetEnumProp(&bird, "Shade", "shDark");
  EXPECT_EQ(bird.Shade(), shDark);
  EXPECT_EQ(GetEnumProp(&bird, "Shade"), "shDark");

  SetSetProp(&bird, "Shades", "shLight,shDark");
  EXPECT_EQ(bird.Shades(), (TShades{shLight, shDark}));
  // The flag asks for the brackets. SetSetProp above took the same list without them.
  EXPECT_EQ(GetSetProp(&bird, "Shades", true), "[shLight,shDark]");
  EXPECT_THROW(SetSetProp(&bird, "Shades", "shLight,shPurple"), EPropertyConvertError);

  SetStrProp(&bird, "Name", "Сорока");
  EXPECT_EQ(bird.Name, "Сорока");

  // The redeclared default replaces the inherited entry in place.
  const TPropInfo* legs = GetPropInfo(&bird, "Legs");
  ASSERT_NE(legs, nullptr);
  // Default may be absent, so it is dereferenced for its value; the next checks show that the
  // entry kept its first place and that TAnimal still has its own 4.
  EXPECT_EQ(*legs->Default, 2);
  EXPECT_EQ(TBird::StaticClass().Properties().front(), legs);
  EXPECT_EQ(TAnimal::StaticClass().FindProperty("Legs")->Default, 4);

  EXPECT_THROW(SetOrdProp(&bird, "Wings", 2), EPropertyError);
  // Name exists but holds a string, so an ordinal write fails just as for the unknown property
  // Wings.
  EXPECT_THROW(SetOrdProp(&bird, "Name", 2), EPropertyError);
}

TEST(ObjectModel, MessagesReachTheNearestHandlerAndItsInheritedCall) {
  TBird bird;
  TMessage m{0x8001, 0, 0, 0};
  bird.Dispatch(m);
  EXPECT_EQ(bird.LastMessage, 1);  // the inherited handler ran last
  // The trace: TBird's handler sets the mark to 2, the inherited one sets it to 1 and Result to
  // 10, then TBird's handler adds 1.
  EXPECT_EQ(m.Result, 11);

  // No class handles this number, so the 5 placed in Result must come back untouched.
  TMessage unknown{0x9999, 0, 0, 5};
  bird.Dispatch(unknown);
  EXPECT_EQ(unknown.Result, 5);
}

namespace {
class TReadOnlyHolder : public TObject {
  DECLARE_CLASS(TReadOnlyHolder, TObject)
public:
  int Count() const { return 7; }
  // The getter is const but hands out a pointer that can be written through, hence the const_cast.
  // The animal is a member of the holder and must not be deleted by the caller.
  TAnimal* Pet() const { return const_cast<TAnimal*>(&FPet); }

private:
  TAnimal FPet;
};
} // namespace

IMPLEMENT_PUBLISHED_CLASS(TReadOnlyHolder) {
  // A null setter makes the property read-only.
  p.Property("Count", &TReadOnlyHolder::Count, nullptr);
  p.Property("Pet", &TReadOnlyHolder::Pet, nullptr);
}

TEST(ObjectModel, ReadOnlyPropertiesReadButRefuseWrites) {
  TReadOnlyHolder holder;
  EXPECT_EQ(GetOrdProp(&holder, "Count"), 7);
  EXPECT_EQ(GetObjectProp(&holder, "Pet"), holder.Pet());
  EXPECT_THROW(SetOrdProp(&holder, "Count", 8), EPropertyError);
  // Writing null is refused as well, so the missing setter decides and not the value.
  EXPECT_THROW(SetObjectProp(&holder, "Pet", nullptr), EPropertyError);
}
