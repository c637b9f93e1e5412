#pragma once

#include <QString>

namespace widgets {

// Application-wide values set once at start-up.
class AppInfo {
public:
    // Caption of the boxes for errors no handler caught. Kept apart from Qt's
    // display name, which the window system would append to every window title.
    static QString title();
    static void setTitle(const QString& title);

    static QString helpFile();
    static void setHelpFile(const QString& path);

    // The first page of the user's guide in HTML, shown when there is no help file.
    static QString guideFile();
    static void setGuideFile(const QString& path);
    // Where the guide of a program in `programFolder` is: beside it when it
    // runs where it was built, under share/ when it is installed. The first
    // place when neither has it.
    static QString findGuide(const QString& programFolder);

    // The running program file's name without folder and extension; settings
    // are kept per program name. Tests may name it.
    static QString programName();
    static void setProgramName(const QString& name);
};

}  // namespace widgets
