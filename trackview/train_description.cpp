#include "trackview/train_description.h"

#include "trackview/train_name.h"

#include <string_view>

std::string describeTrain(const std::optional<TrainLocation>& train, std::uint16_t lastIndex) {
    if (!train)
        return "Keine Wegpunkte";
    // 65,536 waypoints do not fit lastIndex's 16 bits.
    const std::string count = std::to_string(std::uint32_t{lastIndex} + 1);
    const std::uint32_t number = train->waypoint + 1;
    const std::string name(kTrainName);
    if (train->onWaypoint)
        return name + " an Wegpunkt " + std::to_string(number) + " von " + count;
    return name + " zwischen Wegpunkt " + std::to_string(number) + " und " +
           std::to_string(number + 1) + " von " + count;
}
