#include "exchange_fixture.h"

std::vector<unsigned> ExchangeTest::pauses;
const RetryPause ExchangeTest::platform_pause = write_retry_pause;
