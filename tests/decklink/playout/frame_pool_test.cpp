// The memory of the card's frames, as the card asks for it and gives it back.
#include "decklink/playout/frame_pool.h"
#include "platform/com/object.h"

#include <gtest/gtest.h>

namespace zd::test {
namespace {

using decklink::playout::FramePool;

// Stands for a client's frame: it lives while someone holds it.
class Owner : public ComObjectRoot, public IAgileObject {
 public:
  using Interfaces = InterfaceMap<IAgileObject>;

  explicit Owner(bool& gone) : gone_(gone) {}
  ~Owner() { gone_ = true; }

 private:
  bool& gone_;
};

void* Allocate(FramePool& pool, uint32_t size, HRESULT expected = S_OK) {
  void* buffer = nullptr;
  EXPECT_EQ(pool.AllocateBuffer(size, &buffer), expected);
  return buffer;
}

TEST(FramePool, HandsOutItsBuffersInTurnAndOnlyTakesBackItsOwn) {
  FramePool pool;
  pool.SetBufferCount(2);
  void* first = Allocate(pool, 100);
  void* second = Allocate(pool, 200);
  Allocate(pool, 100, E_OUTOFMEMORY);
  Allocate(pool, 201, E_INVALIDARG);

  int stranger = 0;
  pool.ReleaseBuffer(&stranger);
  pool.ReleaseBuffer(first);
  pool.ReleaseBuffer(first);
  EXPECT_EQ(Allocate(pool, 100), first);
  Allocate(pool, 100, E_OUTOFMEMORY);

  // What the card held through a decommit is its until released, and is not used again.
  pool.Decommit();
  void* fresh = Allocate(pool, 100);
  pool.ReleaseBuffer(second);
  pool.ReleaseBuffer(first);
  EXPECT_NE(Allocate(pool, 100), second);
  Allocate(pool, 100, E_OUTOFMEMORY);
  pool.ReleaseBuffer(fresh);
}

TEST(FramePool, LendsAnOfferedPictureOnceAndKeepsItsOwnerUntilReleased) {
  FramePool pool;
  pool.SetBufferCount(3);
  std::vector<uint8_t> picture(100);
  bool gone = false;
  ASSERT_TRUE(pool.OfferFrameBuffer(MakeObject<Owner>(gone).Get(), picture));
  EXPECT_EQ(Allocate(pool, 100), picture.data());
  bool otherGone = false;
  const ComPtr<Owner> other = MakeObject<Owner>(otherGone);
  EXPECT_FALSE(pool.OfferFrameBuffer(other.Get(), picture)) << "the card still holds it";
  EXPECT_NE(Allocate(pool, 100), picture.data());

  std::vector<uint8_t> small(50);
  ASSERT_TRUE(pool.OfferFrameBuffer(other.Get(), small));
  EXPECT_NE(Allocate(pool, 100), small.data());
  pool.WithdrawOffer();

  EXPECT_FALSE(gone);
  pool.ReleaseBuffer(picture.data());
  EXPECT_TRUE(gone);
  ASSERT_TRUE(pool.OfferFrameBuffer(other.Get(), picture));
  pool.WithdrawOffer();
  EXPECT_NE(Allocate(pool, 100), picture.data()) << "withdrawn";
}

}  // namespace
}  // namespace zd::test
