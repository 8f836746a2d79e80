namespace tests {}
