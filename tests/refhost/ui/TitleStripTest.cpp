// SPDX-License-Identifier: MIT
// The bar's picture in its title strip on a screen shown at 1.5 times the size: the 36-pixel
// bitmap the resource manager gives such a screen, scaled down smoothly onto the 27 device
// pixels the picture covers, not the 18-pixel one blown up, which would be blurred.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cstdlib>

#include "refhost/ui/PanelArea.h"
#include "tests/refhost/store/StoreFixture.h"

namespace {

// One-pixel stripes, black and white: detail only the large bitmap can hold.
QImage Stripes(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, x % 2 ? 0xff000000u : 0xffffffffu);
    return image;
}

// The mean difference of two images of one size, over their grey values.
double Difference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return sum / (a.width() * a.height());
}

TEST(TitleStripTest, AtOneAndAHalfTheLargePictureIsScaledDownSmoothly) {
    refhosttest::EnsureApplication();
    const QImage large = Stripes(36);
    refhost::TitleStrip strip;
    strip.resize(200, 30);
    strip.SetTitle(QIcon(QPixmap::fromImage(large)), QString());

    const qreal ratio = 1.5;
    QImage shown(QSize(200, 30) * ratio, QImage::Format_RGB32);
    shown.setDevicePixelRatio(ratio);
    shown.fill(Qt::gray);
    strip.render(&shown);

    // The picture covers 18 device-independent pixels from x = 6, centred in the height.
    const int side = qRound(refhost::TitleStrip::kIconSide * ratio);
    const QRect where(qRound(6 * ratio), qRound((30 - refhost::TitleStrip::kIconSide) / 2 * ratio),
                      side, side);
    QImage drawn = shown.copy(where);
    drawn.setDevicePixelRatio(1.0);
    const QImage smooth = large.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage blocky = large.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Nearest pixels of 36 on 27 drop every fourth stripe; a smooth scale keeps their grey.
    EXPECT_LT(Difference(drawn, smooth), Difference(drawn, blocky));
    EXPECT_LT(Difference(drawn, smooth), 20.0);
}

} // namespace
