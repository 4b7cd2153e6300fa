#pragma once
// A link-like button of the editors: flat, underlined, the text left-aligned,
// reachable by keyboard.

#include <QPushButton>

inline QPushButton *NewLinkButton(QWidget *parent) {
  auto *b = new QPushButton(parent);
  b->setFlat(true);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; text-decoration: underline; }"));
  return b;
}
