// pictures: generated libraries
