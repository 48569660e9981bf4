#include "tests/unit/host/exchange_fixture.h"

namespace media {

std::vector<unsigned> ExchangeTest::pauses;
const RetryPause ExchangeTest::platform_pause = write_retry_pause;

}  // namespace media
