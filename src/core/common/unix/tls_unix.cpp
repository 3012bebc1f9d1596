#include "core/common/tls.h"

#include <pthread.h>

#include "core/common/assertion.h"

namespace Common::Tls {
namespace {

constexpr SourceFile File{"core/common/unix/tls_unix"};

void VerifyKey(Key key, int line) { Verify(key != OUT_OF_INDEXES, "key != Common::Tls::OUT_OF_INDEXES", File, line); }

} // namespace

Key Alloc(void (*destructor)(void*)) noexcept {
  pthread_key_t key = 0;
  return pthread_key_create(&key, destructor) == 0 ? key : OUT_OF_INDEXES;
}

bool Free(Key key) noexcept {
  VerifyKey(key, 29);
  return pthread_key_delete(key) == 0;
}

void* GetValue(Key key) noexcept {
  VerifyKey(key, 35);
  return pthread_getspecific(key);
}

bool SetValue(Key key, void* value) noexcept {
  VerifyKey(key, 41);
  return pthread_setspecific(key, value) == 0;
}

} // namespace Common::Tls
