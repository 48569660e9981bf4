/*
 * Checks that plant names are read from a plain list or from a network file, and that a misspelt
 * name finds its neighbours.
 */
#include "tools/lwcheck/plant_names.h"

#include <gtest/gtest.h>

#include <sstream>

namespace media {

namespace {

PlantNames read(const std::string& text) {
    std::istringstream in(text);
    PlantNames plant;
    std::string error;
    EXPECT_TRUE(read_plant_names(in, plant, error)) << error;
    return plant;
}

TEST(PlantNames, ReadsAListOrANetworkFile) {
    // Empty lines and the CR at a line's end are dropped, but a blank inside a name belongs to it.
    EXPECT_EQ(read("nvoTemp\r\n\r\nnvi Switch\n").names, (std::set<std::string>{"nvoTemp", "nvi Switch"}));
    EXPECT_EQ(read("# plant\n\nnv nvoTemp 2 0a1b\nfault NLGateWrite 200\nnv nviSwitch 4\n").names,
              (std::set<std::string>{"nvoTemp", "nviSwitch"}));

    std::istringstream malformed("nv nvoTemp 999\n");
    PlantNames plant;
    std::string error;
    EXPECT_FALSE(read_plant_names(malformed, plant, error));
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
}

TEST(PlantNames, OffersTheNearestNamesClosestFirst) {
    const PlantNames plant = read("nvoTemp\nnvoTemp2\nnviSwitch\nnvoTemperatureOutside\n");
    // nvoTmp lacks one letter of nvoTemp and two characters of nvoTemp2, hence the order;
    // nvoTemperatureOutside is too far off.
    EXPECT_EQ(nearest_names(plant, "nvoTmp"), (std::vector<std::string>{"nvoTemp", "nvoTemp2"}));
    EXPECT_EQ(nearest_names(plant, "NVOTEMP"), (std::vector<std::string>{"nvoTemp", "nvoTemp2"}));
    EXPECT_EQ(nearest_names(plant, "nviswitch"), (std::vector<std::string>{"nviSwitch"}));
    EXPECT_TRUE(nearest_names(plant, "xyz").empty());
    // The last argument limits how many names are returned.
    EXPECT_EQ(nearest_names(plant, "nvoTemp", 1), (std::vector<std::string>{"nvoTemp"}));
}

}  // namespace

}  // namespace media
