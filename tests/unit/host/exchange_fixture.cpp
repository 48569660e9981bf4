/*
 * Defines the static list that the fixture's captureless retry hook fills.
 */
#include "tests/unit/host/exchange_fixture.h"

namespace media {

std::vector<unsigned> ExchangeTest::pauses;

}  // namespace media
