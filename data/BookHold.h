#pragma once

#include <QString>

namespace data {

// A book's file held as the engine holds a book it has open: while it lives
// no program can open the book, and a book a program has open cannot be held.
class BookHold {
public:
    explicit BookHold(const QString& path);
    ~BookHold();
    BookHold(const BookHold&) = delete;
    BookHold& operator=(const BookHold&) = delete;

    // False when the file is missing or a program holds it.
    bool held() const { return m_fd >= 0; }
    // Whether the path still names the file held: nothing has been put in its place.
    bool inPlace() const;

private:
    QString m_path;
    int m_fd = -1;
};

}  // namespace data
