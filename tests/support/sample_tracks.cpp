#include "sample_tracks.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>

namespace samples {

Points closedTrack(std::size_t count) {
    Points points;
    points.xs.reserve(count);
    points.ys.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        double t = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(count);
        // A wide loop with bends and a few tight curves; it stays within
        // x 15..785 and y 10..490 of the drawing area.
        double x =
            400.0 + 330.0 * std::cos(t) + 40.0 * std::cos(3.0 * t) + 15.0 * std::sin(17.0 * t);
        double y =
            250.0 + 200.0 * std::sin(t) + 30.0 * std::sin(2.0 * t) + 10.0 * std::cos(13.0 * t);
        points.xs.push_back(static_cast<float>(x));
        points.ys.push_back(static_cast<float>(y));
    }
    return points;
}

Points randomSpread(std::size_t count) {
    Points points;
    points.xs.reserve(count);
    points.ys.reserve(count);
    std::mt19937 generator(20240601);
    std::uniform_real_distribution<float> alongX(0.0f, 800.0f);
    std::uniform_real_distribution<float> alongY(0.0f, 500.0f);
    for (std::size_t i = 0; i < count; ++i) {
        points.xs.push_back(alongX(generator));
        points.ys.push_back(alongY(generator));
    }
    return points;
}

std::string tableText(const Points& points) {
    std::string text;
    char line[64];
    for (std::size_t i = 0; i < points.xs.size(); ++i) {
        int length =
            std::snprintf(line, sizeof line, "P%05zu,%.3f,%.4f\n", (i + 1) % 100000,
                          static_cast<double>(points.xs[i]), static_cast<double>(points.ys[i]));
        text.append(line, static_cast<std::size_t>(length));
    }
    return text;
}

std::string mixedTableText(const Points& points) {
    std::string text;
    char line[96];
    for (std::size_t i = 0; i < points.xs.size(); ++i) {
        const auto name = (i + 1) % 100000;
        const double x = points.xs[i], y = points.ys[i];
        int length = 0;
        switch (i % 8) {
        case 0: // the usual line, but ended by CR LF
            length = std::snprintf(line, sizeof line, "P%05zu,%.3f,%.4f\r\n", name, x, y);
            break;
        case 1: // spaces around the line and its fields
            length = std::snprintf(line, sizeof line, "  P%05zu , %.3f , %.4f  \n", name, x, y);
            break;
        case 2: // exponents
            length = std::snprintf(line, sizeof line, "P%05zu,%.6e,%.6E\n", name, x, y);
            break;
        case 3: // words after the numbers, and more fields
            length =
                std::snprintf(line, sizeof line, "P%05zu,%.2fpx,%.2f m,note,%zu\n", name, x, y, i);
            break;
        case 4: // a missing y field
            length = std::snprintf(line, sizeof line, "P%05zu,%.3f\n", name, x);
            break;
        case 5: // long fractions
            length = std::snprintf(line, sizeof line, "P%05zu,%.15f,%.15f\n", name, x, y);
            break;
        case 6: // a sign, a tab
            length = std::snprintf(line, sizeof line, "P%05zu,+%.3f,\t%.4f\n", name, x, y);
            break;
        default: // no number at all
            length = std::snprintf(line, sizeof line, "Name,X,Y\n");
            break;
        }
        text.append(line, static_cast<std::size_t>(length));
    }
    return text;
}

double meanSegmentLength(const Points& points) {
    const std::size_t count = points.xs.size();
    double total = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t j = (i + 1) % count;
        total += std::hypot(points.xs[j] - points.xs[i], points.ys[j] - points.ys[i]);
    }
    return count == 0 ? 0.0 : total / static_cast<double>(count);
}

} // namespace samples
