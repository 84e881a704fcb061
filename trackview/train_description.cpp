#include "trackview/train_description.h"

std::string describeTrain(const std::optional<TrainLocation>& train, std::uint16_t lastIndex) {
    if (!train)
        return "Keine Wegpunkte";
    // 65,536 waypoints do not fit lastIndex's 16 bits.
    const std::string count = std::to_string(std::uint32_t{lastIndex} + 1);
    const std::uint32_t number = train->waypoint + 1;
    if (train->onWaypoint)
        return "Zug 1 an Wegpunkt " + std::to_string(number) + " von " + count;
    return "Zug 1 zwischen Wegpunkt " + std::to_string(number) + " und " +
           std::to_string(number + 1) + " von " + count;
}
