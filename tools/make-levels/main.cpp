// Writes the level templates from their course files: every NAME.course in the course folder becomes
// NAME.json in the maps folder. The level files are committed; run this after changing a course.
//
//   make-levels COURSE_FOLDER MAPS_FOLDER

#include "CourseFile.h"
#include "LevelWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make-levels COURSE_FOLDER MAPS_FOLDER\n";
        return 2;
    }
    fs::path courses = argv[1], maps = argv[2];
    std::error_code ec;
    std::vector<fs::path> files;
    for (auto it = fs::directory_iterator(courses, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".course") files.push_back(it->path());
    if (ec || files.empty()) {
        std::cerr << "make-levels: no course files in " << courses.string() << "\n";
        return 2;
    }
    std::sort(files.begin(), files.end());
    fs::create_directories(maps, ec);
    for (const fs::path& file : files) {
        std::string error;
        std::optional<levels::Course> course = levels::ReadCourse(file, error);
        std::optional<nlohmann::ordered_json> level;
        if (course) level = levels::WriteLevel(*course, error);
        if (!level) {
            std::cerr << "make-levels: " << error << "\n";
            return 1;
        }
        fs::path out = maps / (course->name + ".json");
        std::ofstream stream(out);
        stream << level->dump(1) << "\n";
        if (!stream) {
            std::cerr << "make-levels: cannot write " << out.string() << "\n";
            return 1;
        }
        std::cout << "wrote " << out.string() << " (" << course->items.size() << " lines of course)\n";
    }
    return 0;
}
